#include "platform/HttpReader.h"

#include <QDeadlineTimer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

#include "platform/WebAddress.h"

namespace {

constexpr int kMaxRedirects = 5;
// What is parsed at a time of what the socket has taken from the connection: the socket
// takes what the kernel holds when the thread runs, and it is all parsed (or refused)
// before the thread goes on.
constexpr qint64 kSocketBufferBytes = 64 * 1024;

// One read: a GET per address (the first and each redirect's), one connection each,
// answered as HTTP/1.1. Parsed as the bytes come, each counted against the read's bounds.
class Transfer : public QObject {
 public:
  Transfer(QObject* parent, HttpReader::Limits limits, std::function<void(const QByteArray&)> done)
      : QObject(parent),
        limits_(limits),
        done_(std::move(done)),
        timeLeft_(limits.time, Qt::PreciseTimer),
        timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, [this] { Finish(false); });
    timer_->start(limits.time);
  }

  void Start(const QUrl& url) {
    url_ = url;
    stage_ = Stage::StatusLine;
    line_.clear();
    bodyLength_.reset();
    chunked_ = false;
    location_.clear();
    status_ = 0;
    if (socket_) {
      socket_->disconnect(this);
      socket_->abort();
      socket_->deleteLater();
    }
    const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (secure && !QSslSocket::supportsSsl()) {
      qWarning("https read of %s: no TLS library", qPrintable(url.toDisplayString()));
      Finish(false);
      return;
    }
    QTcpSocket* socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    connect(socket, &QAbstractSocket::readyRead, this, [this] { TakeAvailable(); });
    connect(socket, &QAbstractSocket::disconnected, this, [this] { Ended(); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
      // The server closing the connection ends a body that runs to the close.
      if (e == QAbstractSocket::RemoteHostClosedError) {
        Ended();
      } else {
        Finish(false);
      }
    });
    const quint16 port = static_cast<quint16>(url.port(secure ? 443 : 80));
    if (secure) {
      auto* ssl = static_cast<QSslSocket*>(socket);
      connect(ssl, &QSslSocket::encrypted, this, [this] { SendRequest(); });
      ssl->connectToHostEncrypted(url.host(), port);
    } else {
      connect(socket, &QAbstractSocket::connected, this, [this] { SendRequest(); });
      socket->connectToHost(url.host(), port);
    }
  }

 private:
  enum class Stage { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkDataEnd, Trailers };

  // A plain GET: no credentials, no cookies, one request per connection.
  void SendRequest() {
    QByteArray target = url_.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty()) target = "/";
    if (url_.hasQuery()) target += "?" + url_.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':')) host = "[" + host + "]";
    if (url_.port() != -1) host += ":" + QByteArray::number(url_.port());
    socket_->write("GET " + target + " HTTP/1.1\r\nHost: " + host +
                   "\r\nAccept: */*\r\nConnection: close\r\n\r\n");
  }

  void TakeAvailable() {
    while (!finished_ && socket_ && socket_->bytesAvailable() > 0) {
      if (timeLeft_.hasExpired()) return Finish(false);
      const QByteArray bytes = socket_->read(kSocketBufferBytes);
      received_ += bytes.size();
      // Heads, framing and body together: nothing beyond both bounds is ever taken.
      if (received_ > limits_.bytes + HttpReader::kHeadBytes) return Finish(false);
      Parse(bytes);
    }
  }

  void Parse(const QByteArray& bytes) {
    // A redirect leaves the rest of its answer unread: the next connection starts afresh.
    const QTcpSocket* answering = socket_;
    qsizetype at = 0;
    while (!finished_ && socket_ == answering && at < bytes.size()) {
      switch (stage_) {
        case Stage::StatusLine:
        case Stage::Headers:
        case Stage::ChunkSize:
        case Stage::ChunkDataEnd:
        case Stage::Trailers: {
          const qsizetype end = bytes.indexOf('\n', at);
          const qsizetype stop = end < 0 ? bytes.size() : end + 1;
          line_.append(bytes.constData() + at, stop - at);
          framing_ += stop - at;
          at = stop;
          if (framing_ > HttpReader::kHeadBytes) return Finish(false);
          if (end < 0) return;
          QByteArray line = line_;
          line_.clear();
          line.chop(line.endsWith("\r\n") ? 2 : 1);
          TakeLine(line);
          break;
        }
        case Stage::Body:
        case Stage::ChunkData: {
          qsizetype count = bytes.size() - at;
          if (chunkLeft_ >= 0) count = std::min<qint64>(count, chunkLeft_);
          if (body_.size() + count > limits_.bytes) return Finish(false);
          body_.append(bytes.constData() + at, count);
          at += count;
          if (chunkLeft_ >= 0) {
            chunkLeft_ -= count;
            if (chunkLeft_ == 0) {
              if (stage_ == Stage::Body) return Finish(true);
              stage_ = Stage::ChunkDataEnd;
            }
          }
          break;
        }
      }
    }
  }

  void TakeLine(const QByteArray& line) {
    switch (stage_) {
      case Stage::StatusLine: {
        // "HTTP/1.x 200 OK"
        const QList<QByteArray> parts = line.split(' ');
        bool ok = false;
        status_ = parts.size() >= 2 && parts[0].startsWith("HTTP/1.") ? parts[1].toInt(&ok) : 0;
        if (!ok || status_ < 100 || status_ > 599) return Finish(false);
        stage_ = Stage::Headers;
        return;
      }
      case Stage::Headers:
        if (line.isEmpty()) return HeadEnded();
        return TakeHeader(line);
      case Stage::ChunkSize: {
        bool ok = false;
        // "<hex size>[;extensions]"
        const qsizetype extensions = line.indexOf(';');
        const QByteArray size = (extensions < 0 ? line : line.left(extensions)).trimmed();
        const qint64 length = size.toLongLong(&ok, 16);
        if (!ok || size.isEmpty() || length < 0) return Finish(false);
        if (length == 0) {
          stage_ = Stage::Trailers;
        } else {
          chunkLeft_ = length;
          stage_ = Stage::ChunkData;
        }
        return;
      }
      case Stage::ChunkDataEnd:
        if (!line.isEmpty()) return Finish(false);
        stage_ = Stage::ChunkSize;
        return;
      case Stage::Trailers:
        if (line.isEmpty()) Finish(true);
        return;
      case Stage::Body:
      case Stage::ChunkData:
        return;
    }
  }

  void TakeHeader(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0) return;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
      bool ok = false;
      const qint64 length = value.toLongLong(&ok);
      if (!ok || length < 0) return Finish(false);
      bodyLength_ = length;
    } else if (name == "transfer-encoding") {
      chunked_ = value.toLower().contains("chunked");
    } else if (name == "location") {
      location_ = value;
    }
  }

  void HeadEnded() {
    if (status_ < 200) {  // an interim answer; the real one follows
      stage_ = Stage::StatusLine;
      return;
    }
    if (status_ == 301 || status_ == 302 || status_ == 303 || status_ == 307 || status_ == 308) {
      return Redirect();
    }
    if (status_ > 299) return Finish(false);
    if (status_ == 204) return Finish(true);
    if (chunked_) {
      stage_ = Stage::ChunkSize;
      chunkLeft_ = -1;
      return;
    }
    stage_ = Stage::Body;
    chunkLeft_ = bodyLength_ ? *bodyLength_ : -1;
    // A declared length over the bound fails before any of the body is taken.
    if (bodyLength_ && *bodyLength_ > limits_.bytes) return Finish(false);
    if (bodyLength_ && *bodyLength_ == 0) return Finish(true);
  }

  void Redirect() {
    const QUrl next = url_.resolved(QUrl::fromEncoded(location_, QUrl::StrictMode));
    // A redirect may not leave https for http.
    const bool lessSafe = url_.scheme() == QLatin1String("https") &&
                          next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
    if (location_.isEmpty() || !next.isValid() || !IsWebAddress(next) || lessSafe ||
        ++redirects_ > kMaxRedirects) {
      return Finish(false);
    }
    Start(next);
  }

  // The connection has ended: a body that runs to the close is complete, anything else
  // was cut off.
  void Ended() {
    if (finished_) return;
    if (socket_ && socket_->bytesAvailable() > 0) TakeAvailable();
    if (finished_) return;
    Finish(stage_ == Stage::Body && chunkLeft_ < 0);
  }

  // Ends the read once: the connection is closed at once, and `done` runs from the event
  // loop, where it may start another read or destroy the reader.
  void Finish(bool read) {
    if (finished_) return;
    finished_ = true;
    timer_->stop();
    if (socket_) {
      socket_->disconnect(this);
      socket_->abort();
    }
    deleteLater();
    // From the event loop, and only while the reader lives.
    QTimer::singleShot(
        0, parent(), [done = std::move(done_), body = read ? body_ : QByteArray()] { done(body); });
  }

  const HttpReader::Limits limits_;
  std::function<void(const QByteArray&)> done_;
  const QDeadlineTimer timeLeft_;
  QTimer* timer_;
  QTcpSocket* socket_ = nullptr;
  QUrl url_;
  int redirects_ = 0;
  bool finished_ = false;
  qint64 received_ = 0;
  // Bytes of heads and chunk framing, every answer of the read together.
  qint64 framing_ = 0;
  Stage stage_ = Stage::StatusLine;
  QByteArray line_;
  int status_ = 0;
  std::optional<qint64> bodyLength_;
  bool chunked_ = false;
  QByteArray location_;
  // Bytes left of a declared body or of the current chunk; -1 for a body that runs to the
  // connection's close.
  qint64 chunkLeft_ = -1;
  QByteArray body_;
};

}  // namespace

HttpReader::HttpReader(QObject* parent) : QObject(parent) {}

// The pending transfers are children of this reader: deleting them with it closes their
// connections, and their signals no longer reach anything.
HttpReader::~HttpReader() = default;

void HttpReader::Read(const QUrl& url, Limits limits, std::function<void(const QByteArray&)> done) {
  if (!IsWebAddress(url) || url.host().isEmpty()) {
    QTimer::singleShot(0, this, [done = std::move(done)] { done({}); });
    return;
  }
  // Its result reaches `done` from the event loop, whatever happens at the start.
  (new Transfer(this, limits, std::move(done)))->Start(url);
}
