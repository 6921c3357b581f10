/*
 * Runs a loopback TCP server. An acceptor thread starts one answerer thread per connection. Each
 * answerer reads one request head, waits for Release when held, then sends an endless answer until
 * the send cap is reached, the client closes, or the destructor shuts the sockets. Counters are
 * atomics, while the socket and thread lists, released_ and endedCount_ are guarded by mutex_.
 * stop_ wakes held answers and trickling sleeps, and progress_ wakes WaitUntilSentOrStalled.
 */
#include "support/EndlessHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <string>

EndlessHttpServer::EndlessHttpServer(Pace pace) : pace_(pace) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  // The zeroed address asks for port 0, so bind picks a free port, which getsockname then reads
  // back.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    qFatal("endless server: %s", std::strerror(errno));
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { AcceptConnections(); });
}

EndlessHttpServer::~EndlessHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Wakes the threads blocked in accept, recv or send.
    ::shutdown(listener_, SHUT_RDWR);
    for (int socket : sockets_) ::shutdown(socket, SHUT_RDWR);
  }
  stop_.notify_all();
  acceptor_.join();
  for (std::thread& answerer : answerers_) answerer.join();
  // Sockets are closed only after every answerer has joined, so no thread is left using a closed
  // descriptor.
  for (int socket : sockets_) ::close(socket);
  ::close(listener_);
}

QString EndlessHttpServer::HostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

QString EndlessHttpServer::UrlOf(const QString& path) const {
  return QStringLiteral("http://") + HostAndPort() + path;
}

void EndlessHttpServer::AcceptConnections() {
  while (!stopping_) {
    const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (socket < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    std::lock_guard lock(mutex_);
    // This is checked again under the lock, so no socket or thread is added after the destructor
    // has shut down the ones it knows.
    if (stopping_) {
      ::close(socket);
      return;
    }
    // A small send buffer keeps what the server counts as sent close to what the client
    // has taken.
    const int sendBuffer = 16 * 1024;
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    const auto stall = std::chrono::duration_cast<std::chrono::microseconds>(pace_.stallTime);
    // A stall time of 1500 ms becomes 1 s and 500000 µs. After that long, a blocked send fails
    // with EAGAIN, which Send reports as a stall.
    const timeval stallTime{static_cast<time_t>(stall.count() / 1000000),
                            static_cast<suseconds_t>(stall.count() % 1000000)};
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &stallTime, sizeof stallTime);
    ++connectionCount_;
    sockets_.push_back(socket);
    answerers_.emplace_back([this, socket] { Answer(socket); });
  }
}

void EndlessHttpServer::Answer(int socket) {
  AnswerUntilClosed(socket);
  // A waiter for progress need not wait for a connection that has ended.
  {
    std::lock_guard lock(mutex_);
    ++endedCount_;
  }
  progress_.notify_all();
}

void EndlessHttpServer::AnswerUntilClosed(int socket) {
  std::string request;
  char buffer[4096];
  // Only the head up to the blank line is read; any body the request carries is left unread.
  while (request.find("\r\n\r\n") == std::string::npos) {
    const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  ++requestCount_;
  if (pace_.holdAnswers) {
    std::unique_lock lock(mutex_);
    stop_.wait(lock, [this] { return released_ || stopping_.load(); });
    if (stopping_) return;
  }
  int64_t sent = 0;
  const bool trickle = pace_.byteInterval.count() > 0;
  std::string head = "HTTP/1.1 200 OK\r\n";
  std::string repeated;
  switch (pace_.flood) {
    case Flood::Body:
      head += "Content-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
      repeated =
          trickle ? std::string("1\r\nx\r\n") : "4000\r\n" + std::string(0x4000, 'x') + "\r\n";
      break;
    case Flood::HeaderLines:
      repeated = "X-Filler: " + std::string(54, 'x') + "\r\n";
      break;
    case Flood::OneHeaderLine:
      head += "X-Filler: ";
      repeated = std::string(0x4000, 'x');
      break;
  }
  if (!Send(socket, head.data(), head.size(), sent)) return;
  if (trickle && pace_.flood != Flood::Body) {
    // The header bytes one at a time: each arrives well within any idle limit.
    for (size_t at = 0;; at = (at + 1) % repeated.size()) {
      if (sent >= pace_.sendCap) break;
      if (!Send(socket, &repeated[at], 1, sent)) return;
      if (!Wait(pace_.byteInterval)) return;
    }
  } else {
    if (!trickle && pace_.flood != Flood::Body) {
      // Many lines to a send, so the server keeps up with any client.
      std::string lines;
      while (lines.size() < 0x4000) lines += repeated;
      repeated = lines;
    }
    // Only whole pieces are sent, so a connection stops at or below sendCap.
    while (sent + static_cast<int64_t>(repeated.size()) <= pace_.sendCap) {
      if (!Send(socket, repeated.data(), repeated.size(), sent)) return;
      if (trickle && !Wait(pace_.byteInterval)) return;
    }
  }
  // Holds still until the client or the server's end closes the connection.
  while (::recv(socket, buffer, sizeof buffer, 0) > 0) {
  }
  // The close is counted only when recv ended while the server was not stopping.
  if (!stopping_) ++closedByClientCount_;
}

bool EndlessHttpServer::Send(int socket, const char* data, size_t size, int64_t& sent) {
  while (size > 0) {
    const ssize_t written = ::send(socket, data, size, MSG_NOSIGNAL);
    if (written < 0) {
      if (errno == EINTR) continue;
      // The send timed out after stallTime because the client is not reading. The send is retried,
      // so the connection stays blocked until the client reads again or the server stops.
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        {
          std::lock_guard lock(mutex_);
          stalled_ = true;
        }
        progress_.notify_all();
        if (stopping_) return false;
        continue;
      }
      if (!stopping_) ++closedByClientCount_;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
    sent += written;
    bytesSent_ += written;
    int64_t most = mostBytesSent_;
    // Raises the shared maximum only when this connection's total is larger; a failed exchange
    // reloads most and tries again.
    while (sent > most && !mostBytesSent_.compare_exchange_weak(most, sent)) {
    }
    // Taking the lock orders this change before a waiter's check or after its sleep.
    { std::lock_guard lock(mutex_); }
    progress_.notify_all();
  }
  return true;
}

void EndlessHttpServer::Release() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  stop_.notify_all();
}

void EndlessHttpServer::WaitUntilSentOrStalled(int64_t bytes) {
  std::unique_lock lock(mutex_);
  progress_.wait(
      lock, [&] { return mostBytesSent_ >= bytes || stalled_ || endedCount_ > 0 || stopping_; });
}

bool EndlessHttpServer::Wait(std::chrono::milliseconds interval) {
  std::unique_lock lock(mutex_);
  // wait_for returns the predicate's value, so seeing stopping makes Wait return false.
  return !stop_.wait_for(lock, interval, [this] { return stopping_.load(); });
}
