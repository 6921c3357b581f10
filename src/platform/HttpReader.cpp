#include "platform/HttpReader.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <memory>

#include "platform/WebAddress.h"

namespace {

constexpr int kMaxRedirects = 5;

}  // namespace

HttpReader::HttpReader(QObject* parent)
    : QObject(parent), network_(new QNetworkAccessManager(this)) {
  // A redirect may not leave https for http.
  network_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

// The pending replies are children of the access manager: deleting them with it aborts
// their connections, and their signals no longer reach this reader.
HttpReader::~HttpReader() = default;

void HttpReader::Read(const QUrl& url, Limits limits, std::function<void(const QByteArray&)> done) {
  if (!IsWebAddress(url)) {
    QTimer::singleShot(0, this, [done = std::move(done)] { done({}); });
    return;
  }
  QNetworkRequest request(url);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  // A plain GET: no cookie of an earlier answer goes with it.
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  QNetworkReply* reply = network_->get(request);
  // The reply holds at most one byte over the bound: once its buffer is full, it stops
  // taking bytes from the connection, so no server can fill the program's memory nor
  // flood the event loop, whatever it sends and however fast.
  reply->setReadBufferSize(limits.bytes + 1);

  auto body = std::make_shared<QByteArray>();
  auto overBound = std::make_shared<bool>(false);
  auto giveUp = [reply, overBound] {
    *overBound = true;
    reply->abort();
  };
  // The time bound is also checked as bytes arrive, in case the timer's event comes late.
  const QDeadlineTimer timeLeft(limits.time, Qt::PreciseTimer);
  // Takes what has arrived; false, with nothing taken, once the body would pass its bound.
  auto take = [reply, body, limits] {
    if (body->size() + reply->bytesAvailable() > limits.bytes) return false;
    body->append(reply->readAll());
    return true;
  };

  auto* deadline = new QTimer(reply);
  deadline->setSingleShot(true);
  deadline->setTimerType(Qt::PreciseTimer);
  connect(deadline, &QTimer::timeout, reply, giveUp);
  deadline->start(limits.time);

  // A declared length over the bound fails before any of the body is taken.
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limits, giveUp] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > limits.bytes) giveUp();
  });
  connect(reply, &QNetworkReply::readyRead, reply, [take, giveUp, timeLeft] {
    if (timeLeft.hasExpired() || !take()) giveUp();
  });
  connect(reply, &QNetworkReply::finished, this,
          [reply, body, overBound, take, done = std::move(done)] {
            reply->deleteLater();
            const bool read = !*overBound && reply->error() == QNetworkReply::NoError && take();
            done(read ? *body : QByteArray());
          });
}
