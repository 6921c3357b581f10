#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "accounts/AboutWindow.h"
#include "accounts/AccountStore.h"
#include "accounts/AccountsWindow.h"
#include "accounts/LoginWindow.h"
#include "accounts/RegistrationWindow.h"
#include "archive/MainWindow.h"
#include "maintenance/Rebuilds.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/ProgramExit.h"
#include "program/WindowFlow.h"
#include "support/AccountStoreFiles.h"
#include "support/OperatorActions.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

namespace {

using Box = ScriptedDialogs::Box;

const QString kLoginNow = QStringLiteral("注册成功，是否现在就登录?");
const QString kNotAdded = QStringLiteral("添加失败，错误代码013");
const QString kWrongSignIn = QStringLiteral("用户名或密码错误，错误代码03");
const QString kFirstLoginSwitch =
    QStringLiteral("该账号为第一次登录，需要手动重新运行系统才可以切换,是否切换？");

// Whole runs: the login window, a sign-in through its controls, then the main window's
// menus and side menu as the operator uses them.
class AccountCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stores_.session.programFolder = folder_.Path();
    SetProgramExitHandler([this](int code) { exitCodes_.push_back(code); });
    SetCurrentDateTextSource([this] { return today_; });
    WriteAccountStore(folder_ / "zh.edb", {{"admin", "715", "admin"}, {"clerk", "pw", ""}});
    SetDateIni("zc", "真");
  }
  void TearDown() override {
    SetProgramExitHandler({});
    SetCurrentDateTextSource({});
    qApp->setStyleSheet({});
  }

  void SetDateIni(const std::string& key, const std::string& value) {
    ASSERT_TRUE(WriteIniValue(folder_ / "date/date.ini", "date", key, value));
  }

  static LoginWindow& Login() {
    LoginWindow* login = ShownWindow<LoginWindow>();
    if (!login) throw std::runtime_error("no login window shown");
    return *login;
  }

  static MainWindow& Main() {
    MainWindow* main = ShownWindow<MainWindow>();
    if (!main) throw std::runtime_error("no main window shown");
    return *main;
  }

  static void SignIn(const QString& account, const QString& password) {
    Type(Login(), "accountCombo", account);
    Type(Login(), "passwordBox", password);
    Click(Login(), "按钮2");
  }

  // Fills the shown registration window and clicks "注册" as a click on the screen, which
  // the window system delivers only to a window that no modal window blocks.
  static void FillRegistration(const QString& account, const QString& password) {
    RegistrationWindow* window = ShownWindow<RegistrationWindow>();
    ASSERT_NE(window, nullptr);
    Type(*window, "编辑框1", account);
    RegisterWithPassword(password);
  }

  // Fills the two password boxes of the shown registration window, whatever its name box
  // holds, and clicks "注册".
  static void RegisterWithPassword(const QString& password) {
    RegistrationWindow* window = ShownWindow<RegistrationWindow>();
    ASSERT_NE(window, nullptr);
    Type(*window, "编辑框2", password);
    Type(*window, "编辑框3", password);
    const auto& button = Control<QPushButton>(*window, "按钮1");
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      button.mapTo(window, button.rect().center()));
  }

  // Lets windows that were closed or switched away be deleted, as the event loop would.
  static void LetClosedWindowsGo() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Clears the archive from the menu: it writes one log entry, whose 操作人 and 被操作时间
  // this returns.
  std::pair<std::string, std::string> LogAClearedArchive() {
    dialogs_.ExpectBox(BoxAnswer::Yes);
    EXPECT_TRUE(ChooseMenuItem(Main(), "clearArchiveAction"));
    const TextTable log = stores_.database.OperationLogRows();
    if (log.RowCount() == 0) return {};
    return {log.Cell(log.RowCount() - 1, 2), log.Cell(log.RowCount() - 1, 5)};
  }

  TempProgramFolder folder_;
  ProgramStores stores_;
  ScriptedDialogs dialogs_;
  std::vector<int> exitCodes_;
  std::string today_ = "2026-03-01";
};

TEST_F(AccountCommandsTest, RegisteringAtTheLoginWindowAndYesEntersAsTheNewAccount) {
  WindowFlow flow(stores_);
  flow.Start();
  Click(Login(), "按钮1");
  RegistrationWindow* registration = ShownWindow<RegistrationWindow>();
  ASSERT_NE(registration, nullptr);
  EXPECT_TRUE(registration->isModal());
  const QPointer<RegistrationWindow> watched = registration;

  dialogs_.ExpectBox(BoxAnswer::Yes);
  FillRegistration("newcomer", "pw");
  EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>({{kLoginNow, 36}}));
  LetClosedWindowsGo();
  EXPECT_EQ(watched, nullptr);

  Main();  // open
  EXPECT_TRUE(Login().isVisible()) << "the login window is not hidden";
  EXPECT_EQ(stores_.session.firstLogin, "1");
  EXPECT_EQ(TextOf(Login(), "accountCombo"), "newcomer");
  EXPECT_EQ(LogAClearedArchive(), std::make_pair(std::string("newcomer"), today_));
  EXPECT_TRUE(SignsIn(folder_ / "zh.edb", "newcomer", "pw"));
  AccountStore store;
  ASSERT_TRUE(store.Open(folder_ / "zh.edb"));
  EXPECT_EQ(store.RememberedAccount(), "admin") << "entering from a registration is no sign-in";
  EXPECT_TRUE(exitCodes_.empty());
}

TEST_F(AccountCommandsTest, NoAtTheLoginWindowEndsTheProgram) {
  WindowFlow flow(stores_);
  flow.Start();
  Click(Login(), "按钮1");
  dialogs_.ExpectBox(BoxAnswer::No);
  FillRegistration("newcomer", "pw");
  EXPECT_EQ(exitCodes_, std::vector<int>{0});
  EXPECT_EQ(ShownWindow<MainWindow>(), nullptr);
  EXPECT_TRUE(stores_.session.firstLogin.empty());
}

TEST_F(AccountCommandsTest, RegisteringDuringASessionKeepsTheOperatorAndTheMainWindow) {
  WindowFlow flow(stores_);
  flow.Start();
  SignIn("admin", "715");
  MainWindow* main = &Main();

  ASSERT_TRUE(ChooseMenuItem(*main, "registrationAction"));
  RegistrationWindow* registration = ShownWindow<RegistrationWindow>();
  ASSERT_NE(registration, nullptr);
  EXPECT_FALSE(registration->isModal());
  ASSERT_TRUE(ChooseMenuItem(*main, "registrationAction"));  // brings the same one forward
  EXPECT_EQ(main->findChildren<RegistrationWindow*>().size(), 1);

  dialogs_.ExpectBox(BoxAnswer::Yes);
  FillRegistration("newcomer", "pw");
  LetClosedWindowsGo();
  EXPECT_EQ(ShownWindow<RegistrationWindow>(), nullptr);
  EXPECT_EQ(&Main(), main) << "the session goes on in the same main window";
  EXPECT_EQ(stores_.session.firstLogin, "1");
  EXPECT_EQ(stores_.session.SignedInUser(), "admin");
  EXPECT_EQ(LogAClearedArchive().first, "admin");

  // Now a first login: switching offers to end the program instead.
  dialogs_.ExpectBox(BoxAnswer::No);
  ASSERT_TRUE(ChooseMenuItem(*main, "switchUserAction"));
  LetClosedWindowsGo();
  EXPECT_EQ(&Main(), main);
  EXPECT_TRUE(exitCodes_.empty());
  dialogs_.ExpectBox(BoxAnswer::Yes);
  ASSERT_TRUE(ChooseSideMenuItem(*main, 0, 3));
  EXPECT_EQ(exitCodes_, std::vector<int>{0});
  EXPECT_EQ(dialogs_.Boxes().back(), (Box{kFirstLoginSwitch, 36}));
}

// The registration windows the operator can see.
int ShownRegistrationWindows() {
  int shown = 0;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (qobject_cast<RegistrationWindow*>(widget) && widget->isVisible()) ++shown;
  }
  return shown;
}

// One registration window, whichever way opened it first: the other way brings the same
// one to the front, active, with what was typed, and it takes input there.
TEST_F(AccountCommandsTest, TheMenuAndTheAccountsWindowShareOneRegistrationWindow) {
  WindowFlow flow(stores_);
  flow.Start();
  SignIn("admin", "715");
  MainWindow& main = Main();

  // "账号添加", then "添加" in the modal accounts window.
  ASSERT_TRUE(ChooseMenuItem(main, "registrationAction"));
  const QPointer<RegistrationWindow> fromMenu = ShownWindow<RegistrationWindow>();
  ASSERT_NE(fromMenu, nullptr);
  Type(*fromMenu, "编辑框1", "typed first");
  ASSERT_TRUE(ChooseMenuItem(main, "accountsAction"));
  AccountsWindow* accounts = ShownWindow<AccountsWindow>();
  ASSERT_NE(accounts, nullptr);
  Click(*accounts, "按钮2");
  LetClosedWindowsGo();
  EXPECT_EQ(ShownRegistrationWindows(), 1);
  ASSERT_EQ(ShownWindow<RegistrationWindow>(), fromMenu);
  EXPECT_TRUE(QTest::qWaitForWindowActive(fromMenu.data()));
  EXPECT_EQ(TextOf(*fromMenu, "编辑框1"), "typed first");
  dialogs_.ExpectBox(BoxAnswer::Yes);
  FillRegistration("first", "pw");
  EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>({{kLoginNow, 36}})) << "it took the click";
  accounts->close();
  LetClosedWindowsGo();

  // "添加" first; the accounts window closed, the registration window stays beside the
  // main window, and "账号添加" brings it to the front.
  ASSERT_TRUE(ChooseMenuItem(main, "accountsAction"));
  accounts = ShownWindow<AccountsWindow>();
  ASSERT_NE(accounts, nullptr);
  Click(*accounts, "按钮2");
  const QPointer<RegistrationWindow> fromAccounts = ShownWindow<RegistrationWindow>();
  ASSERT_NE(fromAccounts, nullptr);
  Type(*fromAccounts, "编辑框1", "typed second");
  accounts->close();
  LetClosedWindowsGo();
  ASSERT_NE(fromAccounts, nullptr) << "closing the accounts window took it along";
  EXPECT_TRUE(fromAccounts->isVisible());
  ASSERT_TRUE(ChooseMenuItem(main, "registrationAction"));
  EXPECT_EQ(ShownRegistrationWindows(), 1);
  EXPECT_EQ(ShownWindow<RegistrationWindow>(), fromAccounts);
  EXPECT_TRUE(QTest::qWaitForWindowActive(fromAccounts.data()));
  EXPECT_EQ(TextOf(*fromAccounts, "编辑框1"), "typed second");
  dialogs_.ExpectBox(BoxAnswer::Yes);
  FillRegistration("second", "pw");
  EXPECT_EQ(dialogs_.Boxes().size(), 2u) << "it took the click";
  EXPECT_TRUE(SignsIn(folder_ / "zh.edb", "second", "pw"));
}

// The login window stands in the middle of its screen at start, and comes back there
// after a switch of user.
TEST_F(AccountCommandsTest, TheLoginWindowComesBackCentredOnItsScreen) {
  const auto expectCentred = [](const QWidget& window) {
    const QRect screen = window.screen()->availableGeometry();
    const QRect place = window.frameGeometry();
    // Along a side where it fits, the middle; where it does not, it covers the screen.
    if (place.width() <= screen.width()) {
      EXPECT_LE(std::abs(place.center().x() - screen.center().x()), 1) << place.x();
    } else {
      EXPECT_EQ(place.left(), screen.left());
    }
    if (place.height() <= screen.height()) {
      EXPECT_LE(std::abs(place.center().y() - screen.center().y()), 1) << place.y();
    } else {
      EXPECT_EQ(place.top(), screen.top());
    }
  };
  WindowFlow flow(stores_);
  flow.Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Login()));
  const QRect atStart = Login().frameGeometry();
  expectCentred(Login());

  SignIn("admin", "715");
  ASSERT_TRUE(ChooseMenuItem(Main(), "switchUserAction"));
  LetClosedWindowsGo();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Login()));
  EXPECT_EQ(Login().frameGeometry(), atStart);
  expectCentred(Login());
}

TEST_F(AccountCommandsTest, NoDuringASessionEndsTheProgramToo) {
  WindowFlow flow(stores_);
  flow.Start();
  SignIn("admin", "715");
  ASSERT_TRUE(ChooseMenuItem(Main(), "registrationAction"));
  dialogs_.ExpectBox(BoxAnswer::No);
  FillRegistration("newcomer", "pw");
  EXPECT_EQ(exitCodes_, std::vector<int>{0});
}

TEST_F(AccountCommandsTest, SwitchingUserBringsBackTheLoginAndTheNextOperatorGetsANewSession) {
  WindowFlow flow(stores_);
  flow.Start();
  SignIn("admin", "715");
  EXPECT_EQ(LogAClearedArchive(), std::make_pair(std::string("admin"), today_));
  const QPointer<MainWindow> first = &Main();

  ASSERT_TRUE(ChooseMenuItem(*first, "switchUserAction"));
  LetClosedWindowsGo();
  EXPECT_EQ(first, nullptr) << "the main window is gone";
  EXPECT_TRUE(exitCodes_.empty()) << "its close handler did not run";
  EXPECT_TRUE(TextOf(Login(), "accountCombo").isEmpty());
  EXPECT_TRUE(TextOf(Login(), "passwordBox").isEmpty());
  EXPECT_EQ(stores_.session.SignedInUser(), "");
  auto& combo = Control<QComboBox>(Login(), "accountCombo");
  ASSERT_EQ(combo.count(), 1);
  EXPECT_EQ(combo.itemText(0), "admin") << "the item is the account remembered at start";

  today_ = "2026-03-02";
  SignIn("clerk", "pw");
  MainWindow& second = Main();
  EXPECT_EQ(stores_.session.sessionTime, "2026-03-02");
  EXPECT_EQ(LogAClearedArchive(), std::make_pair(std::string("clerk"), today_));

  // The side-menu item switches as well.
  const QPointer<MainWindow> watched = &second;
  ASSERT_TRUE(ChooseSideMenuItem(second, 0, 3));
  LetClosedWindowsGo();
  EXPECT_EQ(watched, nullptr);
  EXPECT_TRUE(Login().isVisible());
  EXPECT_TRUE(dialogs_.Boxes().size() == 2u) << "only the two clearing questions were asked";
}

TEST_F(AccountCommandsTest, AGuestMayLookAtTheAccountsButNotChangeThem) {
  ASSERT_TRUE(WriteIniValue(folder_ / "date/system.ini", "system", "GuestLogin", "真"));
  WindowFlow flow(stores_);
  flow.Start();
  Click(Login(), "按钮3");
  MainWindow* main = &Main();
  EXPECT_TRUE(stores_.session.guestSession);
  EXPECT_FALSE(ChooseMenuItem(*main, "registrationAction")) << "账号添加 is disabled";

  ASSERT_TRUE(ChooseSideMenuItem(*main, 0, 2));  // 帐户管理
  AccountsWindow* accounts = ShownWindow<AccountsWindow>();
  ASSERT_NE(accounts, nullptr);
  EXPECT_EQ(Control<QListWidget>(*accounts, "列表框1").count(), 2);
  for (const char* control : {"按钮1", "按钮2", "按钮3", "选择框1"}) {
    EXPECT_FALSE(Control<QWidget>(*accounts, control).isEnabled()) << control;
  }
  accounts->close();
  LetClosedWindowsGo();

  // From a guest session the switch shows the login window, which stayed shown, emptied.
  Type(Login(), "passwordBox", "typed");
  ASSERT_TRUE(ChooseSideMenuItem(*main, 0, 3));
  LetClosedWindowsGo();
  EXPECT_EQ(ShownWindow<MainWindow>(), nullptr);
  EXPECT_TRUE(TextOf(Login(), "accountCombo").isEmpty());
  EXPECT_TRUE(TextOf(Login(), "passwordBox").isEmpty());

  // A signed-in operator after the guest may add accounts again.
  SignIn("admin", "715");
  EXPECT_FALSE(stores_.session.guestSession);
  ASSERT_TRUE(ChooseMenuItem(Main(), "registrationAction"));
  EXPECT_NE(ShownWindow<RegistrationWindow>(), nullptr);
}

TEST_F(AccountCommandsTest, TheAccountsWindowOpensModallyFromTheMenuAndTheSideMenu) {
  WindowFlow flow(stores_);
  flow.Start();
  SignIn("admin", "715");
  for (bool fromSideMenu : {false, true}) {
    SCOPED_TRACE(fromSideMenu ? "side menu" : "menu");
    ASSERT_TRUE(fromSideMenu ? ChooseSideMenuItem(Main(), 0, 2)
                             : ChooseMenuItem(Main(), "accountsAction"));
    AccountsWindow* accounts = ShownWindow<AccountsWindow>();
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), accounts);
    EXPECT_EQ(Control<QListWidget>(*accounts, "列表框1").count(), fromSideMenu ? 3 : 2);

    // "添加" opens a registration window that takes input beside the modal accounts window.
    Click(*accounts, "按钮2");
    RegistrationWindow* registration = ShownWindow<RegistrationWindow>();
    ASSERT_NE(registration, nullptr);
    EXPECT_FALSE(registration->isModal());
    dialogs_.ExpectBox(BoxAnswer::Yes);
    FillRegistration(fromSideMenu ? "second" : "first", "pw");
    EXPECT_EQ(dialogs_.Boxes().size(), fromSideMenu ? 2u : 1u);

    accounts->close();
    LetClosedWindowsGo();
    EXPECT_EQ(ShownWindow<AccountsWindow>(), nullptr);
  }
}

// A NUL pasted into a name would end the name in the store's slot: `admin<NUL>x` must not
// become a second administrator with a password of its own.
TEST_F(AccountCommandsTest, ANamePastedWithANulIsRefusedAtTheLoginWindowsRegistration) {
  const std::string before = ReadWholeFile(folder_ / "zh.edb").value();
  WindowFlow flow(stores_);
  flow.Start();
  Click(Login(), "按钮1");
  RegistrationWindow* registration = ShownWindow<RegistrationWindow>();
  ASSERT_NE(registration, nullptr);
  PasteAtEnd(*registration, "编辑框1", QString::fromUtf8("admin\0x", 7));
  ASSERT_EQ(TextOf(*registration, "编辑框1").size(), 7) << "the paste keeps the NUL";
  dialogs_.ExpectBox();
  RegisterWithPassword("new");
  EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>({{kNotAdded, 16}}));
  EXPECT_EQ(ReadWholeFile(folder_ / "zh.edb").value(), before);
  EXPECT_TRUE(registration->isVisible());
  registration->close();
  LetClosedWindowsGo();

  // Starting again: admin still has only its own password.
  dialogs_.ClearBoxes();
  dialogs_.ExpectBox();
  SignIn("admin", "new");
  EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>({{kWrongSignIn, 64}}));
  EXPECT_EQ(ShownWindow<MainWindow>(), nullptr);
  SignIn("admin", "715");
  Main();  // open
  EXPECT_TRUE(exitCodes_.empty());
}

// The same through the accounts window: "添加" takes a name, "修改" a password; neither is
// written when the store cannot hold it as typed, and "修改" shows nothing but the list.
TEST_F(AccountCommandsTest, TheAccountsWindowWritesNoNameOrPasswordWithANul) {
  WindowFlow flow(stores_);
  flow.Start();
  SignIn("admin", "715");
  const std::string before = ReadWholeFile(folder_ / "zh.edb").value();
  ASSERT_TRUE(ChooseMenuItem(Main(), "accountsAction"));
  AccountsWindow* accounts = ShownWindow<AccountsWindow>();
  ASSERT_NE(accounts, nullptr);

  Click(*accounts, "按钮2");
  RegistrationWindow* registration = ShownWindow<RegistrationWindow>();
  ASSERT_NE(registration, nullptr);
  PasteAtEnd(*registration, "编辑框1", QString::fromUtf8("admin\0x", 7));
  dialogs_.ExpectBox();
  RegisterWithPassword("new");
  EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>({{kNotAdded, 16}}));
  EXPECT_EQ(ReadWholeFile(folder_ / "zh.edb").value(), before);
  registration->close();

  auto& list = Control<QListWidget>(*accounts, "列表框1");
  ASSERT_EQ(list.count(), 2);
  ClickRow(list, 0, 0);
  ASSERT_EQ(TextOf(*accounts, "编辑框1"), "admin");
  PasteAtEnd(*accounts, "编辑框2", QString::fromUtf8("new\0pw", 6));
  Click(*accounts, "按钮1");
  EXPECT_EQ(ReadWholeFile(folder_ / "zh.edb").value(), before);
  EXPECT_EQ(list.count(), 2);
  accounts->close();
  LetClosedWindowsGo();

  EXPECT_TRUE(SignsIn(folder_ / "zh.edb", "admin", "715"));
  EXPECT_FALSE(SignsIn(folder_ / "zh.edb", "admin", "new"));
  EXPECT_FALSE(SignsIn(folder_ / "zh.edb", "admin", std::string("new\0pw", 6)));
}

// A rebuild announced while the accounts window is open: its list shows the new store
// at once, so no button acts on a record number read from the old one.
TEST_F(AccountCommandsTest, AnOpenAccountsWindowListsARebuiltStoreAtOnce) {
  WindowFlow flow(stores_);
  flow.Start();
  SignIn("admin", "715");
  ASSERT_TRUE(ChooseMenuItem(Main(), "accountsAction"));
  AccountsWindow* accounts = ShownWindow<AccountsWindow>();
  ASSERT_NE(accounts, nullptr);
  const auto& list = Control<QListWidget>(*accounts, "列表框1");
  ASSERT_EQ(list.count(), 2);

  ASSERT_TRUE(RebuildFromTemplate(folder_.Path(), RebuildTarget::AccountStore));
  stores_.ReopenRebuiltAccountStore();
  ASSERT_EQ(list.count(), 1);
  EXPECT_EQ(list.item(0)->text(), "admin");
  accounts->close();
}

// The title asks for a large regular-script font; the one the program's machines have is
// AR PL UKai (Debian's fonts-arphic-ukai), and the title must not fall back to another.
TEST_F(AccountCommandsTest, TheAccountsWindowsTitleIsInTheRegularScriptFont) {
  WindowFlow flow(stores_);
  flow.Start();
  SignIn("admin", "715");
  ASSERT_TRUE(ChooseMenuItem(Main(), "accountsAction"));
  AccountsWindow* accounts = ShownWindow<AccountsWindow>();
  ASSERT_NE(accounts, nullptr);
  const QFontInfo title(Control<QLabel>(*accounts, "标签1").font());
  EXPECT_EQ(title.family(), "AR PL UKai CN");
  EXPECT_EQ(title.pixelSize(), 28);
  accounts->close();
  LetClosedWindowsGo();
}

TEST_F(AccountCommandsTest, AllowRegistrationTakesEffectAtTheNextStartNotAtASwitch) {
  {
    WindowFlow flow(stores_);
    flow.Start();
    SignIn("admin", "715");
    ASSERT_TRUE(ChooseMenuItem(Main(), "accountsAction"));
    AccountsWindow* accounts = ShownWindow<AccountsWindow>();
    ASSERT_NE(accounts, nullptr);
    QTest::mouseClick(&Control<QCheckBox>(*accounts, "选择框1"), Qt::LeftButton);
    EXPECT_EQ(ReadIniValue(folder_ / "date/date.ini", "date", "zc"), "假");
    accounts->close();

    ASSERT_TRUE(ChooseMenuItem(Main(), "switchUserAction"));
    EXPECT_EQ(Control<QPushButton>(Login(), "按钮1").text(), "注册");
    EXPECT_TRUE(Control<QPushButton>(Login(), "按钮1").isEnabled());
  }
  // The run ended before the event loop came back: the main window switched away from
  // is gone all the same, with the stores it worked on.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    EXPECT_EQ(qobject_cast<MainWindow*>(window), nullptr);
  }
  WindowFlow next(stores_);
  next.Start();
  EXPECT_EQ(Control<QPushButton>(Login(), "按钮1").text(), "禁止注册");
  EXPECT_FALSE(Control<QPushButton>(Login(), "按钮1").isEnabled());
}

TEST_F(AccountCommandsTest, TheAuthorItemOpensTheAboutWindowModally) {
  WindowFlow flow(stores_);
  flow.Start();
  SignIn("admin", "715");
  MainWindow* main = &Main();
  ASSERT_TRUE(ChooseMenuItem(*main, "aboutAction"));
  AboutWindow* about = ShownWindow<AboutWindow>();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->windowTitle(), "关于");
  EXPECT_EQ(QApplication::activeModalWidget(), about);
  about->close();
  LetClosedWindowsGo();
  EXPECT_EQ(ShownWindow<AboutWindow>(), nullptr);
  EXPECT_EQ(&Main(), main);
  EXPECT_TRUE(dialogs_.Boxes().empty());
  EXPECT_TRUE(exitCodes_.empty());
}

}  // namespace
