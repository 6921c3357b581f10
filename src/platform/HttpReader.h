#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>

// Plain GET reads in the background of the event loop, each bounded in time and in size
// from the moment of the request on: connecting, the answer's head and its body all count,
// so no window waits on the network and no server can hold the program or fill its memory,
// whatever it sends (a head that never ends included) and however fast or slowly.
//
// The reads run on sockets of this reader's thread rather than through Qt's HTTP stack:
// that stack reads an answer's head on a thread of its own with no bound on its size, and
// a head that never ends keeps it from ever seeing a cancellation.
class HttpReader : public QObject {
  Q_OBJECT

 public:
  struct Limits {
    std::chrono::milliseconds time;
    // The body's bound. The heads of the answers (redirects included) and the chunks'
    // framing may take kHeadBytes more in all.
    qint64 bytes;
  };
  static constexpr qint64 kHeadBytes = 64 * 1024;

  explicit HttpReader(QObject* parent = nullptr);
  ~HttpReader() override;

  // Starts reading `url`; `done` gets the body, or empty bytes when the read failed: an
  // address that is not http or https, no connection, an error status, or a bound
  // passed. `done` runs from the event loop, never after this reader is destroyed;
  // destroying the reader cancels the reads still pending.
  void Read(const QUrl& url, Limits limits, std::function<void(const QByteArray&)> done);
};
