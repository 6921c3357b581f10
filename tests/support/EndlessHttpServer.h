#pragma once

// A hostile HTTP server on 127.0.0.1 that answers every GET with an answer that never
// ends: a chunked body, header lines, or one header line, as fast as the client takes it
// or one byte per interval. It runs on threads of its own, as a remote server would, so
// it keeps sending whatever the client's thread is doing. Destroying it closes every connection.
// Free of GoogleTest, so benchmarks can use it too.
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class EndlessHttpServer {
 public:
  // What never ends.
  enum class Flood {
    Body,           // a chunked body after a complete head
    HeaderLines,    // header lines after the status line, never the blank line
    OneHeaderLine,  // one header line that never reaches its line end
  };

  struct Pace {
    Flood flood = Flood::Body;
    // Above zero, the answer goes out one byte per interval; else as fast as it is taken.
    std::chrono::milliseconds byteInterval{0};
    // A connection sends at most this many bytes, then holds still with the connection
    // open: a client that does not stop reading cannot exhaust the test machine.
    int64_t sendCap = int64_t{256} * 1024 * 1024;
    // A send that makes no progress for this long means the client has stopped taking
    // bytes: the connection's buffers are full.
    std::chrono::milliseconds stallTime{200};
    // A request is answered only after Release(): a test can hold its own thread up
    // from before the first byte of the answer.
    bool holdAnswers = false;
  };

  explicit EndlessHttpServer(Pace pace);
  ~EndlessHttpServer();

  EndlessHttpServer(const EndlessHttpServer&) = delete;
  EndlessHttpServer& operator=(const EndlessHttpServer&) = delete;

  // "http://127.0.0.1:<port><path>".
  QString UrlOf(const QString& path) const;
  QString HostAndPort() const;

  int ConnectionCount() const { return connectionCount_; }
  // Requests read whole.
  int RequestCount() const { return requestCount_; }
  // Lets held answers go.
  void Release();
  // Connections the client has closed; the server never closes one itself.
  int ClosedByClientCount() const { return closedByClientCount_; }
  // Bytes of every answer (head, chunk framing and body) the sockets have taken.
  int64_t BytesSent() const { return bytesSent_; }
  // The most bytes one connection has sent.
  int64_t MostBytesSentOnOneConnection() const { return mostBytesSent_; }
  // Blocks the calling thread, without running its events (as a busy window thread
  // would), until one connection has sent `bytes`, a send has stalled, or a connection
  // has ended.
  void WaitUntilSentOrStalled(int64_t bytes);

 private:
  void AcceptConnections();
  void Answer(int socket);
  void AnswerUntilClosed(int socket);
  bool Send(int socket, const char* data, size_t size, int64_t& sent);
  // Waits for `interval`; false when the server is stopping.
  bool Wait(std::chrono::milliseconds interval);

  const Pace pace_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connectionCount_{0};
  std::atomic<int> requestCount_{0};
  bool released_ = false;
  std::atomic<int> closedByClientCount_{0};
  std::atomic<int64_t> bytesSent_{0};
  std::atomic<int64_t> mostBytesSent_{0};
  std::atomic<bool> stalled_{false};
  int endedCount_ = 0;
  std::mutex mutex_;
  std::condition_variable stop_;
  std::condition_variable progress_;
  std::vector<int> sockets_;
  std::vector<std::thread> answerers_;
  std::thread acceptor_;
};
