/*
 * Serves canned HTTP answers on the Qt event loop. Accept gives each new socket a heap Connection.
 * ReadRequest records the head and path once the blank line arrives, then looks up that path's
 * answer. Respond writes the answer at once, or starts the connection's timer so SendNextByte
 * trickles the body. On disconnect, a connection whose answer did not go out in full counts as
 * abandoned, and Forget drops it.
 */
#include "support/LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

struct LoopbackHttpServer::Connection {
  QTcpSocket* socket;
  QByteArray received;
  // Set once the head is complete, so bytes that arrive later are kept but never start a second
  // answer.
  bool requestRead = false;
  bool answeredInFull = false;
  QByteArray trickledBody;
  qsizetype sent = 0;
  QTimer trickle;
};

namespace {

QByteArray StatusLine(int status) {
  // Any status other than these three gets the reason text "Status".
  const char* reason = status == 200   ? "OK"
                       : status == 404 ? "Not Found"
                       : status == 500 ? "Internal Server Error"
                                       : "Status";
  return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n";
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] { Accept(); });
  if (!listener_.listen(QHostAddress::LocalHost)) {
    qFatal("loopback server: %s", qPrintable(listener_.errorString()));
  }
}

LoopbackHttpServer::~LoopbackHttpServer() {
  listener_.close();
  for (auto& [socket, connection] : connections_) {
    // Cutting the socket's signals first keeps abort's disconnected signal from calling Forget,
    // which would erase from connections_ while this loop walks it.
    QObject::disconnect(socket, nullptr, &listener_, nullptr);
    socket->abort();
  }
}

QString LoopbackHttpServer::HostAndPort() const {
  return QStringLiteral("127.0.0.1:%1").arg(listener_.serverPort());
}

QString LoopbackHttpServer::UrlOf(const QString& path) const {
  return QStringLiteral("http://") + HostAndPort() + path;
}

void LoopbackHttpServer::Serve(const QString& path, Answer answer) {
  answers_.insert(path, std::move(answer));
}

void LoopbackHttpServer::Accept() {
  while (QTcpSocket* socket = listener_.nextPendingConnection()) {
    ++connectionCount_;
    // The Connection lives on the heap, so the pointer the lambdas capture stays valid as
    // connections_ changes, until Forget erases it.
    auto& connection = connections_[socket];
    connection = std::make_unique<Connection>();
    connection->socket = socket;
    Connection* c = connection.get();
    QObject::connect(socket, &QTcpSocket::readyRead, &listener_, [this, c] { ReadRequest(*c); });
    QObject::connect(socket, &QTcpSocket::disconnected, &listener_, [this, c] {
      if (!c->answeredInFull) ++abandonedCount_;
      Forget(c->socket);
    });
    QObject::connect(&c->trickle, &QTimer::timeout, &listener_, [this, c] { SendNextByte(*c); });
  }
}

void LoopbackHttpServer::ReadRequest(Connection& connection) {
  connection.received += connection.socket->readAll();
  if (connection.requestRead) return;
  const qsizetype end = connection.received.indexOf("\r\n\r\n");
  if (end < 0) return;
  connection.requestRead = true;
  const QByteArray head = connection.received.left(end + 4);
  requestHeads_.append(head);
  const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
  // A request line without a second word records an empty path.
  const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
  requestedPaths_.append(path);
  if (neverAnswer_) return;
  const auto served = answers_.constFind(path);
  // Paths with no served answer get 404 with the body "not found".
  const Answer answer =
      served != answers_.constEnd() ? *served : Answer{.status = 404, .body = "not found"};
  // answer.never leaves this one path unanswered, as neverAnswer_ does for every path.
  if (!answer.never) Respond(connection, answer);
}

void LoopbackHttpServer::Respond(Connection& connection, const Answer& answer) {
  // A raw answer is written byte for byte, with no head added, and the connection is then closed.
  if (!answer.raw.isEmpty()) {
    connection.socket->write(answer.raw);
    connection.answeredInFull = true;
    connection.socket->disconnectFromHost();
    return;
  }
  QByteArray head = StatusLine(answer.status) + "Content-Type: application/octet-stream\r\n";
  if (answer.declareLength) {
    head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
  }
  head += "Connection: close\r\n\r\n";
  connection.socket->write(head);
  // Only a non-empty body with an interval is trickled; the timer then sends one byte per tick.
  if (answer.byteInterval.count() > 0 && !answer.body.isEmpty()) {
    connection.trickledBody = answer.body;
    connection.trickle.start(answer.byteInterval);
    return;
  }
  connection.socket->write(answer.body);
  connection.answeredInFull = true;
  connection.socket->disconnectFromHost();
}

void LoopbackHttpServer::SendNextByte(Connection& connection) {
  // For example, with a 3-byte body the ticks send bytes 0, 1 and 2. After the third, sent equals
  // 3, so the timer stops and the connection closes.
  connection.socket->write(connection.trickledBody.mid(connection.sent++, 1));
  if (connection.sent < connection.trickledBody.size()) return;
  connection.trickle.stop();
  connection.answeredInFull = true;
  connection.socket->disconnectFromHost();
}

void LoopbackHttpServer::Forget(QTcpSocket* socket) {
  // deleteLater is used because this runs inside the socket's own disconnected signal.
  connections_.erase(socket);
  socket->deleteLater();
}
