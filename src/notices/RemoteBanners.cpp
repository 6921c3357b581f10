#include "notices/RemoteBanners.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <algorithm>
#include <string_view>

#include "platform/Gbk.h"
#include "platform/HttpReader.h"
#include "platform/HyperlinkLabel.h"
#include "platform/WebAddress.h"

namespace {

// The remote files under "/velnor/", in the order they are read, and the address each
// one gives.
struct RemoteFile {
  const char* name;
  QString BannerAddresses::*address;
};

constexpr RemoteFile kRemoteFiles[] = {
    {"dbdz.txt", &BannerAddresses::topBannerLinkUrl},
    {"dbtp.txt", &BannerAddresses::topBannerPictureUrl},
    {"ybdz.txt", &BannerAddresses::rightBannerLinkUrl},
    {"ybtp.txt", &BannerAddresses::rightBannerPictureUrl},
    {"ybdz1.txt", &BannerAddresses::rightBanner1LinkUrl},
    {"ybtp1.txt", &BannerAddresses::rightBanner1PictureUrl},
    {"ybdz2.txt", &BannerAddresses::rightBanner2LinkUrl},
    {"ybtp2.txt", &BannerAddresses::rightBanner2PictureUrl},
};
constexpr int kRemoteFileCount = std::size(kRemoteFiles);

// The banner places, in the order their pictures are read.
struct BannerPlace {
  QLabel* BannerPlaces::*pictureBox;
  QString BannerAddresses::*pictureUrl;
  QString BannerAddresses::*linkUrl;
  void (RemoteBanners::*open)();
};

constexpr BannerPlace kPlaces[] = {
    {&BannerPlaces::topBannerPicture, &BannerAddresses::topBannerPictureUrl,
     &BannerAddresses::topBannerLinkUrl, &RemoteBanners::OpenTopBannerLink},
    {&BannerPlaces::rightBannerPicture, &BannerAddresses::rightBannerPictureUrl,
     &BannerAddresses::rightBannerLinkUrl, &RemoteBanners::OpenRightBannerLink},
    {&BannerPlaces::rightBanner1Picture, &BannerAddresses::rightBanner1PictureUrl,
     &BannerAddresses::rightBanner1LinkUrl, &RemoteBanners::OpenSecondRightBannerLink},
    {&BannerPlaces::rightBanner2Picture, &BannerAddresses::rightBanner2PictureUrl,
     &BannerAddresses::rightBanner2LinkUrl, &RemoteBanners::OpenThirdRightBannerLink},
};

// An address on the notice server. The server must be a host with an optional port:
// anything else (a scheme, a path, credentials) gives an invalid address, which is never
// read nor opened.
QUrl ServerUrl(const QString& server, const QString& path) {
  QUrl url;
  url.setScheme(QStringLiteral("http"));
  url.setAuthority(server, QUrl::StrictMode);
  if (!url.isValid() || !url.userInfo().isEmpty() || url.host().isEmpty()) return {};
  url.setPath(path);
  return url;
}

QUrl RemoteFileUrl(const QString& server, const char* file) {
  return ServerUrl(server, QStringLiteral("/velnor/") + QLatin1String(file));
}

// What decoding a picture of `size` to `format` and fitting it costs; a format the header
// does not tell counts as the deepest there is.
qint64 DecodedBytes(QSize size, QImage::Format format) {
  constexpr qint64 kDeepestPixel = 16;  // 32-bit float RGBA
  const qint64 pixel = format == QImage::Format_Invalid
                           ? kDeepestPixel
                           : std::max(4, QImage::toPixelFormat(format).bitsPerPixel() / 8);
  return qint64(size.width()) * size.height() * pixel;
}

}  // namespace

RemoteBanners::RemoteBanners(QWidget& window, const BannerPlaces& places,
                             BannerAddresses& addresses, const QString& server,
                             std::chrono::milliseconds readTimeLimit)
    : QObject(&window),
      addresses_(addresses),
      server_(server),
      readTimeLimit_(readTimeLimit),
      reader_(new HttpReader(this)),
      hyperlink_(places.bannerHyperlink) {
  static_assert(std::size(kPlaces) == kPlaceCount);
  for (int place = 0; place < kPlaceCount; ++place) {
    pictureBoxes_[place] = places.*kPlaces[place].pictureBox;
    if (pictureBoxes_[place]) pictureBoxes_[place]->installEventFilter(this);
  }
  // "更新" opens the server's home page only where the banners would read from it.
  if (const QUrl home = ServerUrl(server, QStringLiteral("/")); hyperlink_ && home.isValid()) {
    hyperlink_->SetLinkAddress(home.toString());
  }
}

void RemoteBanners::FetchRemoteBanners() {
  if (server_.isEmpty()) {
    emit fetchFinished();
    return;
  }
  nextRead_ = 0;
  ReadNext();
}

void RemoteBanners::ReadNext() {
  const int read = nextRead_++;
  if (read < kRemoteFileCount) {
    reader_->Read(RemoteFileUrl(server_, kRemoteFiles[read].name), {readTimeLimit_, kTextByteLimit},
                  [this, read](const QByteArray& body) {
                    TakeAddress(read, body);
                    ReadNext();
                  });
  } else if (const int place = read - kRemoteFileCount; place < kPlaceCount) {
    // The text stays as read; the address read is the one a browser would take from it.
    reader_->Read(ParseWebAddress(addresses_.*kPlaces[place].pictureUrl),
                  {readTimeLimit_, kPictureByteLimit}, [this, place](const QByteArray& bytes) {
                    ShowPicture(place, bytes);
                    ReadNext();
                  });
  } else {
    emit fetchFinished();
  }
}

// The body is the address, whole: GBK text, untrimmed. Bytes that are not GBK give no
// address.
void RemoteBanners::TakeAddress(int file, const QByteArray& body) {
  const std::optional<std::string> text =
      FromGbk(std::string_view(body.constData(), static_cast<size_t>(body.size())));
  addresses_.*kRemoteFiles[file].address = QString::fromStdString(text.value_or(""));
}

void RemoteBanners::ShowPicture(int place, const QByteArray& bytes) {
  QLabel* box = pictureBoxes_[place];
  if (!box) return;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // A small file can hold a huge picture, or a deep one: its size and pixel format are read
  // from the header first, and a picture whose header states no size, or one that would
  // cost more than its bound to decode, is not decoded at all.
  const QSize size = reader.size();
  if (size.isEmpty() || DecodedBytes(size, reader.imageFormat()) > kPictureDecodedByteLimit) {
    qWarning("banner picture refused: size %dx%d, format %d", size.width(), size.height(),
             int(reader.imageFormat()));
    box->clear();
    return;
  }
  // Decoded straight to the box's size, keeping the picture's proportions.
  reader.setScaledSize(size.scaled(box->size(), Qt::KeepAspectRatio));
  const QImage picture = reader.read();
  if (picture.isNull()) {
    box->clear();
  } else {
    box->setPixmap(QPixmap::fromImage(picture));
  }
}

bool RemoteBanners::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    for (int place = 0; place < kPlaceCount; ++place) {
      if (watched == pictureBoxes_[place]) {
        (this->*kPlaces[place].open)();
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

void RemoteBanners::OpenTopBannerLink() { OpenBannerLink(0); }
void RemoteBanners::OpenRightBannerLink() { OpenBannerLink(1); }
void RemoteBanners::OpenSecondRightBannerLink() { OpenBannerLink(2); }
void RemoteBanners::OpenThirdRightBannerLink() { OpenBannerLink(3); }

void RemoteBanners::OpenBannerLink(int place) {
  if (!hyperlink_) return;
  hyperlink_->SetLinkAddress(addresses_.*kPlaces[place].linkUrl);
  hyperlink_->OpenHyperlink();
}

void RemoteBanners::OpenUpdateLink() {
  if (hyperlink_) hyperlink_->OpenHyperlink();
}
