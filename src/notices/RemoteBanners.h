#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <chrono>

#include "archive/BannerPlaces.h"
#include "notices/BannerAddresses.h"

class HttpReader;
class HyperlinkLabel;
class QByteArray;
class QLabel;
class QWidget;

// The four banners of a main window: their pictures and links read from the remote
// server, and the opening of those links. It lives as a child of the window that owns the
// places, so reads still pending when the window goes are cancelled with it.
class RemoteBanners : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kReadTimeLimit{3000};
  static constexpr qint64 kTextByteLimit = 64 * 1024;
  static constexpr qint64 kPictureByteLimit = 4 * 1024 * 1024;
  // A picture is decoded whole on the window's thread before it is fitted into its box, so
  // what it may cost is sized to the largest box (992 x 88): 16 times its pixels (4 times
  // as wide and as high) at 4 bytes a pixel. A picture whose header states more, at the
  // bytes a pixel of what it decodes to (at least 4: fitting works on 32-bit pixels), is
  // refused before any of it is decoded.
  static constexpr qint64 kPictureDecodedByteLimit = 16 * 992 * 88 * 4;

  // `server` is "host" or "host:port"; empty means that nothing is ever read. The
  // window's hidden hyperlink starts at the server's home page. `window` owns `places`.
  RemoteBanners(QWidget& window, const BannerPlaces& places, BannerAddresses& addresses,
                const QString& server, std::chrono::milliseconds readTimeLimit = kReadTimeLimit);

  // Starts the twelve reads, one after the other in the background: the eight addresses,
  // then the four pictures. Each result is used as it arrives; a failed read gives an
  // empty address or leaves its box empty. Run once per window.
  void FetchRemoteBanners();

  void OpenTopBannerLink();
  void OpenRightBannerLink();
  void OpenSecondRightBannerLink();
  void OpenThirdRightBannerLink();
  // Opens the hyperlink at its current address: the link of the banner pressed last, or
  // the server's home page before any.
  void OpenUpdateLink();

 signals:
  // The last of the twelve reads has ended (at once when no server is set).
  void fetchFinished();

 protected:
  // A left-button press on a banner's picture box opens its link.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kPlaceCount = 4;

  void ReadNext();
  void TakeAddress(int file, const QByteArray& body);
  void ShowPicture(int place, const QByteArray& bytes);
  void OpenBannerLink(int place);

  BannerAddresses& addresses_;
  const QString server_;
  const std::chrono::milliseconds readTimeLimit_;
  HttpReader* reader_;
  std::array<QPointer<QLabel>, kPlaceCount> pictureBoxes_;
  QPointer<HyperlinkLabel> hyperlink_;
  int nextRead_ = 0;
};
