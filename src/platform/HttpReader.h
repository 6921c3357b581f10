#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkAccessManager;

// Plain GET reads in the background of the event loop, each bounded in time (connect and
// transfer together) and in size, so no window waits on the network and no server can
// hold the program or fill its memory: a read holds at most its bound (and one byte)
// of the answer, however fast or long the server sends.
class HttpReader : public QObject {
  Q_OBJECT

 public:
  struct Limits {
    std::chrono::milliseconds time;
    qint64 bytes;
  };

  explicit HttpReader(QObject* parent = nullptr);
  ~HttpReader() override;

  // Starts reading `url`; `done` gets the body, or empty bytes when the read failed: an
  // address that is not http or https, no connection, an error status, or a bound
  // passed. `done` runs from the event loop, never after this reader is destroyed;
  // destroying the reader cancels the reads still pending.
  void Read(const QUrl& url, Limits limits, std::function<void(const QByteArray&)> done);

 private:
  QNetworkAccessManager* network_;
};
