// The banners of the main window as the program gives them: the notice server of the
// system settings, the fetch after the window has opened its database, and "更新".
#include <gtest/gtest.h>

#include <QAbstractSocket>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <filesystem>

#include "accounts/LoginWindow.h"
#include "app/SystemSettings.h"
#include "archive/MainWindow.h"
#include "platform/IniFile.h"
#include "platform/ProgramExit.h"
#include "program/WindowFlow.h"
#include "support/LoopbackHttpServer.h"
#include "support/OperatorActions.h"
#include "support/RecordedLinks.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

namespace {

constexpr int kWaitMs = 60000;

const char* const kBannerBoxes[] = {"topBannerPicture", "rightBannerPicture", "rightBanner1Picture",
                                    "rightBanner2Picture"};

class NoticeCommandsTest : public ::testing::Test {
 protected:
  NoticeCommandsTest() {
    stores.session.programFolder = folder.Path();
    SetProgramExitHandler([this](int code) { exitCodes.push_back(code); });
  }
  ~NoticeCommandsTest() override {
    SetProgramExitHandler({});
    qApp->setStyleSheet({});
  }

  void SetNoticeServer(const QString& server) {
    ASSERT_TRUE(WriteIniValue(SystemSettings::PathIn(folder.Path()), "system",
                              SystemSettings::kNoticeServer, server.toStdString()));
  }

  // Files as a banner server holds them: each banner's link, and a picture address on
  // this same server.
  void ServeBanners() {
    const char* const files[][2] = {{"dbdz.txt", "dbtp.txt"},
                                    {"ybdz.txt", "ybtp.txt"},
                                    {"ybdz1.txt", "ybtp1.txt"},
                                    {"ybdz2.txt", "ybtp2.txt"}};
    for (int banner = 0; banner < 4; ++banner) {
      const QString picture = QStringLiteral("/pictures/%1.png").arg(banner);
      server.Serve(QStringLiteral("/velnor/") + files[banner][0], LinkOf(banner).toUtf8());
      server.Serve(QStringLiteral("/velnor/") + files[banner][1], server.UrlOf(picture).toUtf8());
      QImage image(40, 20, QImage::Format_RGB32);
      image.fill(Qt::darkCyan);
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
      server.Serve(picture, bytes);
    }
  }
  static QString LinkOf(int banner) {
    return QStringLiteral("http://links.example/%1").arg(banner);
  }

  // Starts the program and signs in as the administrator through the login window.
  MainWindow* SignIn() {
    flow.Start();
    auto* login = ShownWindow<LoginWindow>();
    if (!login) return nullptr;
    login->findChild<QComboBox*>("accountCombo")->setEditText("admin");
    login->findChild<QLineEdit*>("passwordBox")->setText("715");
    QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("按钮2")), Qt::LeftButton);
    return ShownWindow<MainWindow>();
  }

  static bool ShowsEveryBanner(const MainWindow& main) {
    for (const char* box : kBannerBoxes) {
      if (!ShowsPicture(main, box)) return false;
    }
    return true;
  }

  // The reads of the window's banners that have started and not ended.
  static qsizetype PendingReads(const MainWindow& main) {
    return main.findChildren<QAbstractSocket*>().size();
  }

  TempProgramFolder folder;
  ScriptedDialogs dialogs;
  LoopbackHttpServer server;
  RecordedLinks links;
  ProgramStores stores;
  WindowFlow flow{stores};
  std::vector<int> exitCodes;
};

TEST_F(NoticeCommandsTest, SignInShowsTheBannersAndUpdateOpensTheServerThenTheLastPressedLink) {
  ServeBanners();
  SetNoticeServer(server.HostAndPort());
  MainWindow* main = SignIn();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ShowsEveryBanner(*main); }, kWaitMs));
  EXPECT_EQ(stores.bannerAddresses.rightBannerLinkUrl, LinkOf(1));

  ASSERT_TRUE(ChooseMenuItem(*main, "updateAction"));
  EXPECT_EQ(links.Opened(), std::vector<QUrl>{QUrl("http://" + server.HostAndPort() + "/")});

  auto& rightBanner = Control<QLabel>(*main, "rightBannerPicture");
  QTest::mousePress(&rightBanner, Qt::LeftButton, {}, rightBanner.rect().center());
  links.Clear();
  ASSERT_TRUE(ChooseMenuItem(*main, "updateAction"));
  EXPECT_EQ(links.Opened(), std::vector<QUrl>{QUrl(LinkOf(1))});
  EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(NoticeCommandsTest, WithNoServerSetNothingIsReadAndUpdateOpensNothing) {
  MainWindow* main = SignIn();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(PendingReads(*main), 0);
  ASSERT_TRUE(ChooseMenuItem(*main, "updateAction"));
  EXPECT_TRUE(links.Opened().empty());
  for (const char* box : kBannerBoxes) EXPECT_FALSE(ShowsPicture(*main, box)) << box;
}

// The notice server is a host with an optional port; a server the reads refuse is not
// opened by "更新" either. Each case makes the server's name from the loopback server's.
struct RefusedServer {
  const char* what;
  const char* before;
  const char* after;
};

void PrintTo(const RefusedServer& refused, std::ostream* out) { *out << refused.what; }

const RefusedServer kRefusedServers[] = {
    {"with a scheme", "http://", ""},
    {"with a path", "", "/velnor"},
    {"with credentials", "user:secret@", ""},
};

class RefusedServerTest : public NoticeCommandsTest,
                          public ::testing::WithParamInterface<RefusedServer> {};

TEST_P(RefusedServerTest, NothingIsReadAndUpdateOpensNothing) {
  ServeBanners();
  SetNoticeServer(GetParam().before + server.HostAndPort() + GetParam().after);
  MainWindow* main = SignIn();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(ChooseMenuItem(*main, "updateAction"));
  EXPECT_TRUE(links.Opened().empty());
  EXPECT_EQ(server.ConnectionCount(), 0);
  EXPECT_TRUE(dialogs.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedServerTest, ::testing::ValuesIn(kRefusedServers));

TEST_F(NoticeCommandsTest, NoBannerIsReadWhenTheDatabaseDoesNotOpen) {
  ServeBanners();
  SetNoticeServer(server.HostAndPort());
  std::filesystem::remove(folder / "Date.mdb");
  dialogs.ExpectBox();
  MainWindow* main = SignIn();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(dialogs.Boxes(), (std::vector<ScriptedDialogs::Box>{
                                 {"连接失败,数据库文件不存在，错误代码04", BoxStyle::ErrorIcon}}));
  // A fetch would have its first read under way as soon as the window exists.
  EXPECT_EQ(PendingReads(*main), 0);
  EXPECT_EQ(server.ConnectionCount(), 0);
  // "更新" still opens the server's page.
  ASSERT_TRUE(ChooseMenuItem(*main, "updateAction"));
  EXPECT_EQ(links.Opened(), std::vector<QUrl>{QUrl("http://" + server.HostAndPort() + "/")});
}

TEST_F(NoticeCommandsTest, ServerThatNeverAnswersLeavesTheMainWindowUsableAtOnce) {
  server.NeverAnswer();
  SetNoticeServer(server.HostAndPort());
  MainWindow* main = SignIn();
  ASSERT_NE(main, nullptr);

  ASSERT_TRUE(ChooseSideMenuItem(*main, 0, 0));
  EXPECT_TRUE(Control<QAbstractItemView>(*main, "personList").isVisible());
  // The first read still waits on the server.
  EXPECT_EQ(PendingReads(*main), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.RequestedPaths().empty(); }, kWaitMs));
  EXPECT_EQ(server.RequestedPaths().front(), "/velnor/dbdz.txt");
}

}  // namespace
