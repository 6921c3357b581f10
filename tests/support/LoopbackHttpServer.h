#pragma once

// A small HTTP server on 127.0.0.1 for tests and benchmarks: it answers GET requests from
// a table of paths, and can answer slowly, with an error, with a body of any size, or
// never. It runs in the event loop of the thread that made it and stops when destroyed,
// closing every connection. Free of GoogleTest, so benchmarks can use it too.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <chrono>
#include <map>
#include <memory>

class QTcpSocket;

class LoopbackHttpServer {
 public:
  // How a path is answered.
  struct Answer {
    int status = 200;
    QByteArray body{};
    // Without a declared length the body ends when the server closes the connection.
    bool declareLength = true;
    // Above zero, the body goes out one byte per interval.
    std::chrono::milliseconds byteInterval{0};
    // The request is read and never answered; the connection stays open.
    bool never = false;
    // When not empty, the whole answer as sent, head included, in place of the above;
    // the server closes the connection after it.
    QByteArray raw{};
  };

  // Listens on 127.0.0.1 at a free port. Paths not served are answered 404.
  LoopbackHttpServer();
  ~LoopbackHttpServer();

  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  // "127.0.0.1:<port>", as a server is named in the settings.
  QString HostAndPort() const;
  // "http://127.0.0.1:<port><path>".
  QString UrlOf(const QString& path) const;

  void Serve(const QString& path, Answer answer);
  void Serve(const QString& path, const QByteArray& body) { Serve(path, Answer{.body = body}); }
  // Every request, served path or not, is read and never answered.
  void NeverAnswer() { neverAnswer_ = true; }

  // The paths of the requests received, in order, as they stood in the request line.
  const QStringList& RequestedPaths() const { return requestedPaths_; }
  // Every request head received, whole.
  const QList<QByteArray>& RequestHeads() const { return requestHeads_; }
  int ConnectionCount() const { return connectionCount_; }
  // Connections the other side has closed before the server had answered in full.
  int AbandonedCount() const { return abandonedCount_; }

 private:
  struct Connection;

  void Accept();
  void ReadRequest(Connection& connection);
  void Respond(Connection& connection, const Answer& answer);
  void SendNextByte(Connection& connection);
  void Forget(QTcpSocket* socket);

  QTcpServer listener_;
  QMap<QString, Answer> answers_;
  bool neverAnswer_ = false;
  std::map<QTcpSocket*, std::unique_ptr<Connection>> connections_;
  QStringList requestedPaths_;
  QList<QByteArray> requestHeads_;
  int connectionCount_ = 0;
  int abandonedCount_ = 0;
};
