// The banners of a main window read from a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "archive/MainWindow.h"
#include "notices/RemoteBanners.h"
#include "platform/Gbk.h"
#include "platform/HyperlinkLabel.h"
#include "program/ProgramStores.h"
#include "support/LoopbackHttpServer.h"
#include "support/RecordedLinks.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

namespace {

using namespace std::chrono_literals;

// Ample for the loopback server's answers, short enough that reads which must give up
// do so quickly.
constexpr auto kShortReadLimit = 1s;
// A bound that no test reaches: only the test's own action can end such a read.
constexpr auto kUnreachedReadLimit = 120s;
// How long a test waits for what must happen.
constexpr int kWaitMs = 60000;

// A solid-colour RGB32 picture encoded as PNG, so ExpectShown can check the colour of its centre
// pixel after scaling.
QByteArray PngBytes(QSize size, const QColor& colour) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A picture of many pixels in few bytes: one colour, whose rows compress to almost
// nothing.
QByteArray LargePngBytes(QSize size, const QColor& colour) {
  // The colour table has one entry and fill(0) sets every pixel to index 0, so the whole picture
  // is that colour.
  QImage image(size, QImage::Format_Indexed8);
  image.setColorTable({colour.rgb()});
  image.fill(0);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A picture of 16 bits a channel, which decodes to 8 bytes a pixel.
QByteArray DeepPngBytes(QSize size, const QColor& colour) {
  // RGBA64 keeps 16 bits for each channel when saved as PNG.
  QImage image(size, QImage::Format_RGBA64);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray Gbk(const QString& text) {
  // Gives the server the GBK bytes of the text, as a banner server holds the address files.
  return QByteArray::fromStdString(ToGbk(text.toStdString()).value());
}

// All eight address files are served under /velnor/ on the test server.
QString RemotePath(const char* file) { return QStringLiteral("/velnor/") + file; }

// A banner place: where it stands, the files that give its addresses, and the picture
// the test server gives it.
struct Banner {
  const char* box;
  const char* page;
  int pageIndex;
  QRect place;
  const char* linkFile;
  const char* pictureFile;
  // Pointers to members of BannerAddresses, so loops can read and set each banner's two addresses
  // by name.
  QString BannerAddresses::*linkUrl;
  QString BannerAddresses::*pictureUrl;
  QSize pictureSize;
  // Worked for the top banner: a 200x100 picture in a 992x88 box scales by min(992/200, 88/100) =
  // 0.88, giving 176x88; the last banner's 300x100 picture in 136x272 scales by 136/300, giving
  // 136x45.
  QSize shownSize;  // fitted into the box, proportions kept
  QColor colour;
};

// pageIndex is the tab that shows the banner's page; the two full-mode banners are on tab 1.
const Banner kBanners[] = {
    {"topBannerPicture",
     "standardModePage",
     0,
     {2, 18, 992, 88},
     "dbdz.txt",
     "dbtp.txt",
     &BannerAddresses::topBannerLinkUrl,
     &BannerAddresses::topBannerPictureUrl,
     {200, 100},
     {176, 88},
     Qt::red},
    {"rightBannerPicture",
     "standardModePage",
     0,
     {882, 106, 120, 600},
     "ybdz.txt",
     "ybtp.txt",
     &BannerAddresses::rightBannerLinkUrl,
     &BannerAddresses::rightBannerPictureUrl,
     {60, 100},
     {120, 200},
     Qt::green},
    {"rightBanner1Picture",
     "fullModePage",
     1,
     {858, 50, 136, 344},
     "ybdz1.txt",
     "ybtp1.txt",
     &BannerAddresses::rightBanner1LinkUrl,
     &BannerAddresses::rightBanner1PictureUrl,
     {100, 100},
     {136, 136},
     Qt::blue},
    {"rightBanner2Picture",
     "fullModePage",
     1,
     {858, 394, 136, 272},
     "ybdz2.txt",
     "ybtp2.txt",
     &BannerAddresses::rightBanner2LinkUrl,
     &BannerAddresses::rightBanner2PictureUrl,
     {300, 100},
     {136, 45},
     Qt::yellow},
};
// kTop is the banner the text and picture cases change; kLowerCardBanner is the last one read,
// which shows that reads go on after a bad one.
const Banner& kTop = kBanners[0];
const Banner& kLowerCardBanner = kBanners[3];

// Lets gtest name each parameter by its box in test names and failures.
void PrintTo(const Banner& banner, std::ostream* out) { *out << banner.box; }

class RemoteBannersTest : public ::testing::Test {
 protected:
  static QString LinkOf(const Banner& banner) {
    // The link has a non-ASCII part, so reading it depends on GBK decoding.
    return QStringLiteral("http://links.example/横幅/") + banner.box;
  }
  static QString PicturePath(const Banner& banner) {
    return QStringLiteral("/pictures/") + banner.box + QStringLiteral(".png");
  }

  // The eight files as a banner server holds them (GBK), and the four pictures they name.
  void ServeAllBanners() {
    for (const Banner& banner : kBanners) {
      server.Serve(RemotePath(banner.linkFile), Gbk(LinkOf(banner)));
      // Each picture file holds, in UTF-8, the address of that banner's picture on the same
      // server.
      server.Serve(RemotePath(banner.pictureFile), server.UrlOf(PicturePath(banner)).toUtf8());
      server.Serve(PicturePath(banner), PngBytes(banner.pictureSize, banner.colour));
    }
  }

  // What an earlier window's fetch left in the eight addresses.
  void FillAddressesAsAnEarlierFetchDid() {
    for (const Banner& banner : kBanners) {
      // Filling every address first lets a test tell whether a fetch emptied them, kept them or
      // replaced them.
      addresses.*banner.linkUrl = LinkOf(banner);
      addresses.*banner.pictureUrl = server.UrlOf(PicturePath(banner));
    }
  }

  // The window's banners, as the program gives them to it.
  RemoteBanners& Attach(const QString& serverText,
                        std::chrono::milliseconds readLimit = RemoteBanners::kReadTimeLimit) {
    // The banners are given the window, its banner places, the shared addresses and the server
    // text; readLimit bounds each read.
    return *new RemoteBanners(*window, window->BannerPlaces(), addresses, serverText, readLimit);
  }

  // Runs a whole fetch; false when it did not end.
  static bool Fetch(RemoteBanners& banners) {
    // The spy is made before the fetch starts, so a fetchFinished sent during FetchRemoteBanners
    // itself is still counted.
    QSignalSpy finished(&banners, &RemoteBanners::fetchFinished);
    banners.FetchRemoteBanners();
    // Waits up to kWaitMs for exactly one fetchFinished.
    return QTest::qWaitFor([&] { return finished.count() == 1; }, kWaitMs);
  }

  QLabel& Box(const Banner& banner) const { return Control<QLabel>(*window, banner.box); }
  HyperlinkLabel& Hyperlink() const { return Control<HyperlinkLabel>(*window, "bannerHyperlink"); }

  void ExpectShown(const Banner& banner) const {
    // The picture must be there, be fitted to shownSize and keep the banner's colour at its
    // centre.
    const QPixmap picture = Box(banner).pixmap();
    ASSERT_FALSE(picture.isNull()) << banner.box;
    EXPECT_EQ(picture.size(), banner.shownSize) << banner.box;
    const QImage image = picture.toImage();
    EXPECT_EQ(image.pixelColor(image.rect().center()), banner.colour) << banner.box;
  }

  void ExpectNothingRead() const {
    // Every address empty and every box without a picture: what a fetch that read nothing usable
    // leaves.
    for (const Banner& banner : kBanners) {
      EXPECT_EQ(addresses.*banner.linkUrl, "") << banner.linkFile;
      EXPECT_EQ(addresses.*banner.pictureUrl, "") << banner.pictureFile;
      EXPECT_TRUE(Box(banner).pixmap().isNull()) << banner.box;
    }
  }

  // Shows the window on the banner's page, chosen by its tab as the operator does, and
  // presses a mouse button on the banner.
  void PressOn(const Banner& banner, Qt::MouseButton button) {
    window->show();
    // Clicking the mode tab brings the banner's page forward, so the box is visible when it is
    // pressed.
    QTabBar& tabs = *Control<QTabWidget>(*window, "modeTabs").tabBar();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(banner.pageIndex).center());
    QTest::mousePress(&Box(banner), button, {}, Box(banner).rect().center());
  }

  // Members are initialised in this order: session refers to stores.session, set from the folder,
  // and window is made last by NewMainWindow, which uses stores and session. The declarations must
  // keep this order.
  TempProgramFolder folder;
  ScriptedDialogs dialogs;
  ProgramStores stores;
  Session& session = stores.session = folder.MakeSession();
  LoopbackHttpServer server;
  RecordedLinks links;
  BannerAddresses addresses;
  std::unique_ptr<MainWindow> window = NewMainWindow();

  // A main window as the program opens one: over the database it opened just before.
  std::unique_ptr<MainWindow> NewMainWindow() {
    // The database is opened before the window is made on it, as the program does.
    stores.OpenDatabase();
    return std::make_unique<MainWindow>(session, stores.database, stores.reads);
  }
};

TEST_F(RemoteBannersTest, BoxesStandEmptyAtTheirPlacesAndTheHiddenLinkStartsAtTheServer) {
  for (const Banner& banner : kBanners) {
    // Before any fetch each box stands at its place, on its page, without a picture.
    EXPECT_EQ(Box(banner).geometry(), banner.place) << banner.box;
    EXPECT_EQ(Box(banner).parentWidget()->objectName(), banner.page) << banner.box;
    EXPECT_TRUE(Box(banner).pixmap().isNull()) << banner.box;
  }
  EXPECT_EQ(Hyperlink().geometry(), QRect(368, 352, 80, 24));
  EXPECT_EQ(Hyperlink().parentWidget()->objectName(), "standardModePage");
  // The hyperlink has no address until banners are attached.
  EXPECT_EQ(Hyperlink().LinkAddress(), "");

  Attach(server.HostAndPort());
  // Attaching points the hidden hyperlink at the server's root, made from the server text.
  EXPECT_EQ(Hyperlink().LinkAddress(), "http://" + server.HostAndPort() + "/");
  window->show();
  // The hyperlink stays hidden even while the window is shown.
  EXPECT_FALSE(Hyperlink().isVisible());
}

TEST_F(RemoteBannersTest, ReadsTheEightFilesThenTheFourPicturesAndShowsEachOnItsBox) {
  ServeAllBanners();
  ASSERT_TRUE(Fetch(Attach(server.HostAndPort())));

  // The eight text files are read first in kBanners order, and only then the four pictures.
  EXPECT_EQ(server.RequestedPaths(),
            QStringList({"/velnor/dbdz.txt", "/velnor/dbtp.txt", "/velnor/ybdz.txt",
                         "/velnor/ybtp.txt", "/velnor/ybdz1.txt", "/velnor/ybtp1.txt",
                         "/velnor/ybdz2.txt", "/velnor/ybtp2.txt", "/pictures/topBannerPicture.png",
                         "/pictures/rightBannerPicture.png", "/pictures/rightBanner1Picture.png",
                         "/pictures/rightBanner2Picture.png"}));
  for (const Banner& banner : kBanners) {
    EXPECT_EQ(addresses.*banner.linkUrl, LinkOf(banner));
    EXPECT_EQ(addresses.*banner.pictureUrl, server.UrlOf(PicturePath(banner)));
    ExpectShown(banner);
  }
  // Plain reads: no credentials, no cookies.
  for (const QByteArray& head : server.RequestHeads()) {
    EXPECT_TRUE(head.startsWith("GET ")) << head.toStdString();
    EXPECT_FALSE(head.toLower().contains("\r\nauthorization:")) << head.toStdString();
    EXPECT_FALSE(head.toLower().contains("\r\ncookie:")) << head.toStdString();
  }
  // A fetch by itself opens no link and shows no dialog.
  EXPECT_TRUE(links.Opened().empty());
  EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(RemoteBannersTest, WithNoServerSetNothingIsReadNotEvenPicturesOfEarlierAddresses) {
  ServeAllBanners();
  FillAddressesAsAnEarlierFetchDid();
  const BannerAddresses before = addresses;

  // An empty server text means no server is set.
  ASSERT_TRUE(Fetch(Attach("")));

  // Not even the pictures at the still-valid earlier addresses are fetched: the server gets no
  // connection.
  EXPECT_EQ(server.ConnectionCount(), 0);
  for (const Banner& banner : kBanners) {
    EXPECT_EQ(addresses.*banner.linkUrl, before.*banner.linkUrl);
    EXPECT_EQ(addresses.*banner.pictureUrl, before.*banner.pictureUrl);
    EXPECT_TRUE(Box(banner).pixmap().isNull()) << banner.box;
  }
  EXPECT_EQ(Hyperlink().LinkAddress(), "");
}

TEST_F(RemoteBannersTest, ServerNamedWithCredentialsOrAPathIsNeverAsked) {
  ServeAllBanners();
  // A server text with user and password, or with a path, is refused before anything connects.
  for (const QString& named :
       {"user:secret@" + server.HostAndPort(), server.HostAndPort() + "/x"}) {
    SCOPED_TRACE(named.toStdString());
    ASSERT_TRUE(Fetch(Attach(named)));
    EXPECT_EQ(server.ConnectionCount(), 0);
    ExpectNothingRead();
  }
}

TEST_F(RemoteBannersTest, ServerDownEmptiesTheEightAddressesAndLeavesTheBoxesEmpty) {
  FillAddressesAsAnEarlierFetchDid();
  QString down;
  {
    // The server is stopped at the end of this block, so its host and port refuse connections.
    LoopbackHttpServer stopped;
    down = stopped.HostAndPort();
  }
  // kShortReadLimit keeps the fetch short whatever failure the refused connections give.
  ASSERT_TRUE(Fetch(Attach(down, kShortReadLimit)));
  ExpectNothingRead();
  EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(RemoteBannersTest, ServerThatNeverAnswersHasEachReadGiveUpAtItsBound) {
  FillAddressesAsAnEarlierFetchDid();
  server.NeverAnswer();
  // With a server that never answers, each read ends only when kShortReadLimit runs out.
  ASSERT_TRUE(Fetch(Attach(server.HostAndPort(), kShortReadLimit)));

  ExpectNothingRead();
  // Each of the eight reads was made and given up; an empty picture address is not read.
  EXPECT_EQ(server.RequestedPaths(),
            QStringList({"/velnor/dbdz.txt", "/velnor/dbtp.txt", "/velnor/ybdz.txt",
                         "/velnor/ybtp.txt", "/velnor/ybdz1.txt", "/velnor/ybtp1.txt",
                         "/velnor/ybdz2.txt", "/velnor/ybtp2.txt"}));
  // All eight connections must be given up, not left open.
  EXPECT_TRUE(QTest::qWaitFor([&] { return server.AbandonedCount() == 8; }, kWaitMs));
}

// ---------------------------------------------------------------- one text read

struct TextCase {
  const char* what;
  LoopbackHttpServer::Answer answer;
  QString address;  // what the top banner's link becomes
};

void PrintTo(const TextCase& text, std::ostream* out) { *out << text.what; }

// 65536 ASCII letters, so its Latin-1 bytes are exactly 64 KiB.
const QString kSixtyFourKiB(64 * 1024, u'a');

// The bound is 64 KiB: exactly 65536 bytes is kept, 65537 gives empty text. The undeclared-length
// case makes the bound hold while reading, without a Content-Length.
const TextCase kTextCases[] = {
    {"kept as read, blanks and line break included",
     {.body = " http://links.example/top \r\n"},
     " http://links.example/top \r\n"},
    {"64 KiB exactly", {.body = kSixtyFourKiB.toLatin1()}, kSixtyFourKiB},
    {"one byte over 64 KiB", {.body = (kSixtyFourKiB + "a").toLatin1()}, ""},
    {"over 64 KiB with no length declared",
     {.body = (kSixtyFourKiB + "a").toLatin1(), .declareLength = false},
     ""},
    {"error status", {.status = 500, .body = "http://links.example/top"}, ""},
    {"not found", {.status = 404, .body = "http://links.example/top"}, ""},
    {"answered more slowly than the time bound",
     {.body = "http://links.example/top", .byteInterval = 100ms},
     ""},
    {"never answered", {.never = true}, ""},
    {"not GBK", {.body = "http://links.example/\x81"}, ""},
};

class TextReadTest : public RemoteBannersTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextReadTest, GivesTheAddressOrEmptyTextAndTheReadsAfterItGoOn) {
  ServeAllBanners();
  // Only the top banner's link file is replaced; the other seven files and the pictures are served
  // as usual.
  server.Serve(RemotePath(kTop.linkFile), GetParam().answer);
  ASSERT_TRUE(Fetch(Attach(server.HostAndPort(), kShortReadLimit)));

  EXPECT_EQ(addresses.topBannerLinkUrl, GetParam().address);
  // The last link is still read, whatever became of the first.
  EXPECT_EQ(addresses.rightBanner2LinkUrl, LinkOf(kLowerCardBanner));
  // The top picture comes from its own file, so it is shown even when the link read gives empty
  // text.
  ExpectShown(kTop);
  ExpectShown(kLowerCardBanner);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextReadTest, ::testing::ValuesIn(kTextCases));

// ---------------------------------------------------------------- one picture read

struct PictureCase {
  const char* what;
  // Changes what the server gives for the top banner's picture.
  std::function<void(LoopbackHttpServer& server, const TempProgramFolder& folder)> serve;
  bool shown;
};

void PrintTo(const PictureCase& picture, std::ostream* out) { *out << picture.what; }

// 4194304 bytes, the largest picture body that is still shown.
constexpr qint64 kFourMiB = 4 * 1024 * 1024;

void ServeTopPicture(LoopbackHttpServer& server, LoopbackHttpServer::Answer answer) {
  server.Serve("/pictures/topBannerPicture.png", std::move(answer));
}

void ServeTopPictureAddress(LoopbackHttpServer& server, const QString& address) {
  server.Serve(RemotePath(kTop.pictureFile), address.toUtf8());
}

// A case's serving of `body` as the top banner's picture, made when the case runs.
std::function<void(LoopbackHttpServer&, const TempProgramFolder&)> ServesTopPicture(
    QByteArray (*body)()) {
  // body() runs only when the case's serve runs, so megabytes of picture bytes are not made for
  // every case when the array is built.
  return [body](LoopbackHttpServer& server, const TempProgramFolder&) {
    ServeTopPicture(server, {.body = body()});
  };
}

// The top banner's picture followed by filler up to `size` bytes, which a decoder skips.
QByteArray PaddedTopPicture(qint64 size) {
  QByteArray bytes = PngBytes(kTop.pictureSize, kTop.colour);
  // Zero bytes after the PNG bring the body up to size; size must be at least the PNG's own
  // length.
  bytes.append(QByteArray(size - bytes.size(), '\0'));
  return bytes;
}

const PictureCase kPictureCases[] = {
    {"4 MiB exactly", ServesTopPicture([] { return PaddedTopPicture(kFourMiB); }), true},
    {"one byte over 4 MiB", ServesTopPicture([] { return PaddedTopPicture(kFourMiB + 1); }), false},
    // 2 : 1, as the top banner's own picture, so each is shown at the same size. The
    // decoding bound is 16 times the pixels of the top box at 4 bytes a pixel.
    {"1670 x 835 pixels of 8-bit colour, within the decoding bound", ServesTopPicture([] {
       // Bound: 992 x 88 = 87296 pixels, x16 = 1396736 pixels, x4 = 5586944 bytes. 1670 x 835 =
       // 1394450 pixels fits; 1672 x 836 = 1397792 does not.
       return PngBytes({1670, 835}, kTop.colour);
     }),
     true},
    {"1672 x 836 pixels of 8-bit colour, beyond the decoding bound", ServesTopPicture([] {
       return PngBytes({1672, 836}, kTop.colour);
     }),
     false},
    {"1670 x 835 pixels of one palette colour, counted as 8-bit colour", ServesTopPicture([] {
       // Though stored with a palette, it counts 4 bytes a pixel, so it falls on the same side of
       // the bound as the RGB cases.
       return LargePngBytes({1670, 835}, kTop.colour);
     }),
     true},
    {"1672 x 836 pixels of one palette colour, counted as 8-bit colour", ServesTopPicture([] {
       return LargePngBytes({1672, 836}, kTop.colour);
     }),
     false},
    // 8 bytes a pixel: half as many pixels fit.
    {"1180 x 590 pixels of 16-bit colour, within the decoding bound", ServesTopPicture([] {
       // At 8 bytes a pixel: 1180 x 590 = 696200 pixels, 5569600 bytes, within 5586944; 1184 x 592
       // = 700928 pixels, 5607424 bytes, beyond.
       return DeepPngBytes({1180, 590}, kTop.colour);
     }),
     true},
    {"1184 x 592 pixels of 16-bit colour, beyond the decoding bound", ServesTopPicture([] {
       return DeepPngBytes({1184, 592}, kTop.colour);
     }),
     false},
    {"4096 x 4096 pixels of 16-bit colour in a small file", ServesTopPicture([] {
       // 4096 x 4096 at 8 bytes a pixel would decode to 134217728 bytes, far past the bound, from
       // a small file.
       return DeepPngBytes({4096, 4096}, kTop.colour);
     }),
     false},
    {"8000 x 8000 pixels in a small file", ServesTopPicture([] {
       return LargePngBytes({8000, 8000}, kTop.colour);
     }),
     false},
    {"bytes that are no picture",
     ServesTopPicture([] { return QByteArray("GIF89a but not really"); }), false},
    {"error status",
     [](LoopbackHttpServer& server, const TempProgramFolder&) {
       ServeTopPicture(server, {.status = 500, .body = PngBytes(kTop.pictureSize, kTop.colour)});
     },
     false},
    {"a file: address of a real picture",
     [](LoopbackHttpServer& server, const TempProgramFolder& folder) {
       // A real picture in the program folder: the address names a local file rather than the
       // server, and must still not be shown.
       const std::string file = WritePicture(folder / "Image" / "banner.png", kTop.colour, "PNG");
       ServeTopPictureAddress(server, QUrl::fromLocalFile(QString::fromStdString(file)).toString());
     },
     false},
    {"a javascript: address",
     [](LoopbackHttpServer& server, const TempProgramFolder&) {
       // An address that names no picture that can be fetched.
       ServeTopPictureAddress(server, "javascript:alert(1)");
     },
     false},
    {"an empty address",
     [](LoopbackHttpServer& server, const TempProgramFolder&) {
       ServeTopPictureAddress(server, "");
     },
     false},
};

// Each case replaces only what the top banner's picture gets; the other banners are served as
// usual.
class PictureReadTest : public RemoteBannersTest,
                        public ::testing::WithParamInterface<PictureCase> {};

TEST_P(PictureReadTest, ShowsThePictureOrLeavesItsBoxEmptyAndTheReadsAfterItGoOn) {
  ServeAllBanners();
  GetParam().serve(server, folder);
  ASSERT_TRUE(Fetch(Attach(server.HostAndPort(), kShortReadLimit)));

  if (GetParam().shown) {
    ExpectShown(kTop);
  } else {
    // A refused picture leaves the box empty rather than showing anything in its place.
    EXPECT_TRUE(Box(kTop).pixmap().isNull());
  }
  // The second banner, read after the top picture, must still be shown.
  ExpectShown(kBanners[1]);
  // Only the loopback server's own pictures are ever asked for.
  for (const QString& path : server.RequestedPaths()) {
    EXPECT_TRUE(path.startsWith("/velnor/") || path.startsWith("/pictures/")) << path.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureReadTest, ::testing::ValuesIn(kPictureCases));

// ---------------------------------------------------------------- the banner presses

class BannerPressTest : public RemoteBannersTest, public ::testing::WithParamInterface<Banner> {};

TEST_P(BannerPressTest, LeftButtonOpensTheBannersLinkThroughTheHiddenHyperlink) {
  ServeAllBanners();
  ASSERT_TRUE(Fetch(Attach(server.HostAndPort())));
  const Banner& banner = GetParam();

  // A right-button press opens no link.
  PressOn(banner, Qt::RightButton);
  EXPECT_TRUE(links.Opened().empty());

  PressOn(banner, Qt::LeftButton);
  // A left press puts the banner's link on the hidden hyperlink, which opens it exactly once.
  EXPECT_EQ(Hyperlink().LinkAddress(), LinkOf(banner));
  EXPECT_EQ(links.Opened(), std::vector<QUrl>{QUrl(LinkOf(banner))});
}

INSTANTIATE_TEST_SUITE_P(Banners, BannerPressTest, ::testing::ValuesIn(kBanners));

// Editors save the eight texts with a line break at the end. The texts stay as read; the
// addresses taken from them are the ones a browser takes.
TEST_F(RemoteBannersTest, TextsEndingInALineBreakShowEveryPictureAndOpenEachLinkWithoutIt) {
  ServeAllBanners();
  for (const Banner& banner : kBanners) {
    // The link text gets a trailing CRLF and the picture address a leading blank as well, as
    // hand-saved files carry.
    server.Serve(RemotePath(banner.linkFile), Gbk(LinkOf(banner) + "\r\n"));
    server.Serve(RemotePath(banner.pictureFile),
                 (" " + server.UrlOf(PicturePath(banner)) + "\r\n").toUtf8());
  }
  ASSERT_TRUE(Fetch(Attach(server.HostAndPort())));

  // No '%' in any path shows that the blanks and line breaks were left out of the requests, not
  // encoded into them.
  for (const QString& path : server.RequestedPaths()) {
    EXPECT_FALSE(path.contains('%')) << path.toStdString();
  }
  for (const Banner& banner : kBanners) {
    // The stored addresses keep the text exactly as read, blank and line break included.
    EXPECT_EQ(addresses.*banner.linkUrl, LinkOf(banner) + "\r\n");
    EXPECT_EQ(addresses.*banner.pictureUrl, " " + server.UrlOf(PicturePath(banner)) + "\r\n");
    ExpectShown(banner);

    // Cleared for each banner, so the check below sees only the link its own press opened.
    links.Clear();
    PressOn(banner, Qt::LeftButton);
    EXPECT_EQ(Hyperlink().LinkAddress(), LinkOf(banner) + "\r\n");
    // The hyperlink holds the text with its line break, but the link opened is the address without
    // it.
    EXPECT_EQ(links.Opened(), std::vector<QUrl>{QUrl(LinkOf(banner))}) << banner.box;
  }
}

TEST_F(RemoteBannersTest, LinksThatAreNotWebAddressesOpenNothing) {
  ServeAllBanners();
  // Three link texts, one for each of the first three banners: a file address, a script address
  // and an empty text.
  const QByteArray notWebAddresses[] = {"file:///etc/passwd", "javascript:alert(1)", ""};
  for (int banner = 0; banner < 3; ++banner) {
    server.Serve(RemotePath(kBanners[banner].linkFile), notWebAddresses[banner]);
  }
  ASSERT_TRUE(Fetch(Attach(server.HostAndPort())));

  for (int banner = 0; banner < 3; ++banner) {
    PressOn(kBanners[banner], Qt::LeftButton);
    // The hyperlink still takes the text as read, though nothing is opened.
    EXPECT_EQ(Hyperlink().LinkAddress(), QString::fromLatin1(notWebAddresses[banner]));
  }
  EXPECT_TRUE(links.Opened().empty());
  EXPECT_TRUE(dialogs.Boxes().empty());
}

// ---------------------------------------------------------------- the window goes

struct PendingRead {
  const char* what;
  QString path;
  LoopbackHttpServer::Answer answer;
};

void PrintTo(const PendingRead& pending, std::ostream* out) { *out << pending.what; }

// The trickling picture sends 400 bytes at 50 ms a byte, 20 s in all, so it is still pending when
// the window goes.
const PendingRead kPendingReads[] = {
    {"an address never answered", "/velnor/dbdz.txt", {.never = true}},
    {"a picture trickling in",
     "/pictures/topBannerPicture.png",
     {.body = QByteArray(400, 'x'), .byteInterval = 50ms}},
};

class WindowGoneTest : public RemoteBannersTest,
                       public ::testing::WithParamInterface<PendingRead> {};

// A switch of user destroys the main window while its reads are pending.
TEST_P(WindowGoneTest, DestroyingTheWindowCancelsItsReadsAndANewWindowReadsAfresh) {
  ServeAllBanners();
  server.Serve(GetParam().path, GetParam().answer);
  FillAddressesAsAnEarlierFetchDid();
  addresses.topBannerLinkUrl = "earlier";
  // kUnreachedReadLimit makes sure that only the window's destruction, not the time bound, ends
  // the pending read.
  Attach(server.HostAndPort(), kUnreachedReadLimit).FetchRemoteBanners();
  // Waits until the pending path has really been requested before the window goes.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return server.RequestedPaths().contains(GetParam().path); }, kWaitMs));
  const QStringList requested = server.RequestedPaths();

  // Destroying the window stands for the switch of user; the pending read must end with it.
  window.reset();
  // The server sees exactly one connection given up: the pending one.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.AbandonedCount() == 1; }, kWaitMs));
  // No request follows the window's destruction.
  EXPECT_EQ(server.RequestedPaths(), requested);
  // A read of the top link that was cancelled writes nothing, so the earlier address stays.
  if (GetParam().path == RemotePath(kTop.linkFile)) {
    EXPECT_EQ(addresses.topBannerLinkUrl, "earlier");
  }

  // Serving everything again replaces the pending answer, so the new window's fetch can finish.
  ServeAllBanners();
  // A fresh window and banners must read everything afresh, unhindered by the cancelled fetch.
  window = NewMainWindow();
  ASSERT_TRUE(Fetch(Attach(server.HostAndPort())));
  for (const Banner& banner : kBanners) ExpectShown(banner);
  EXPECT_EQ(addresses.topBannerLinkUrl, LinkOf(kTop));
}

INSTANTIATE_TEST_SUITE_P(Pending, WindowGoneTest, ::testing::ValuesIn(kPendingReads));

}  // namespace
