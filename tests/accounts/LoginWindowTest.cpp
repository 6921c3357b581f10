/*
 * Drives the login window through its public slots and, in a subclass, through real mouse and
 * keyboard events. The tests check what the window reads from the account store zh.edb and from
 * date/date.ini, which message boxes it raises and which signals it emits. SetUp fakes the local
 * address and the program-exit hook, and TearDown undoes both. Each Open call imitates a new
 * program run with a fresh ProgramStores, so whatever a test writes to disk before Open is what
 * the window sees. Message boxes go through ScriptedDialogs, which records each one; a test calls
 * ExpectBox before it provokes a box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <deque>
#include <functional>

#include "accounts/LoginWindow.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/LocalIp.h"
#include "platform/ProgramExit.h"
#include "platform/Skin.h"
#include "program/ProgramStores.h"
#include "support/Captions.h"
#include "support/QtPrinting.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

namespace {

// The exact texts of the two refusals. Tests compare whole boxes, so any changed character in the
// window's message fails them.
const QString kEmptyFields = QStringLiteral("用户名或密码不能为空，错误代码02");
const QString kWrongAccount = QStringLiteral("用户名或密码错误，错误代码03");

class LoginWindowTest : public ::testing::Test {
 protected:
  // The local address source returns a fixed value so the start-up test can check
  // session_.localIp. The exit handler records codes instead of ending the test process.
  void SetUp() override {
    session_ = folder_.MakeSession();
    SetLocalIpSource([] { return std::string("10.1.2.3"); });
    SetProgramExitHandler([this](int code) { exitCodes_.push_back(code); });
  }
  // Empty functions drop the fakes so they do not outlive this fixture. qApp is shared by every
  // test, so its style sheet is cleared here too.
  void TearDown() override {
    SetLocalIpSource({});
    SetProgramExitHandler({});
    qApp->setStyleSheet({});
  }

  // Replaces zh.edb with records of (account, plain password); record 1 remembers
  // `remembered`.
  void WriteStore(const std::vector<std::pair<std::string, std::string>>& accounts,
                  const std::string& remembered) {
    // Each record has six values in this order: account, password, the rights text, the remembered
    // account and two empty values. records.empty() is true only while the first record is built,
    // so only record 1 carries `remembered`.
    std::vector<std::vector<std::string>> records;
    for (const auto& [account, password] : accounts) {
      records.push_back({account, password, "普通", records.empty() ? remembered : "", "", ""});
    }
    const auto bytes = TableFile::NewTableBytes(AccountStore::Fields(), records, 45000.0);
    // ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on after
    // the failure is reported.
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(WriteWholeFileAtomically(folder_ / "zh.edb", *bytes));
  }

  // Each call sets one key under [date]. Keys from earlier calls stay in the file, so tests that
  // need a clean or absent file remove it first.
  void SetDateIni(const std::string& key, const std::string& value) {
    ASSERT_TRUE(WriteIniValue(folder_ / "date/date.ini", "date", key, value));
  }

  // A login window as a new run of the program starts it, over a store of its own that
  // the program opened (or failed to open) just before.
  std::unique_ptr<LoginWindow> Open() {
    // emplace_back on a std::deque never moves the existing elements. Each earlier window's store
    // therefore stays where it was when that window was made, even after later Open calls.
    ProgramStores& stores = stores_.emplace_back();
    stores.session.programFolder = folder_.Path();
    // The result is not checked. The missing-store and oversized-store cases rely on a window
    // being built over a store that failed to open.
    stores.OpenAccountStore();
    return std::make_unique<LoginWindow>(session_, stores.accounts);
  }

  template <typename T>
  static T* Find(LoginWindow& window, const char* name) {
    // Controls are found by object name. A missing control fails the test through EXPECT_NE but
    // still returns nullptr, so a caller that dereferences it at once stops the run.
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // Sets the texts directly, without key events, so no Enter or focus handling runs;
  // LoginKeyboardTest covers those paths.
  static void Type(LoginWindow& window, const QString& account, const QString& password) {
    Find<QComboBox>(window, "accountCombo")->setEditText(account);
    Find<QLineEdit>(window, "passwordBox")->setText(password);
  }

  // A separate AccountStore over the file, so the check reads what is on disk and not what the
  // window holds in memory.
  static std::string RememberedAccount(const std::filesystem::path& store) {
    AccountStore reader;
    EXPECT_TRUE(reader.Open(store));
    return reader.RememberedAccount();
  }

  TempProgramFolder folder_;
  Session session_;
  ScriptedDialogs dialogs_;
  std::vector<int> exitCodes_;
  std::deque<ProgramStores> stores_;
};

TEST_F(LoginWindowTest, RegisterButtonFollowsTheRegistrationSwitch) {
  struct Case {
    const char* zc;  // nullptr: no date.ini at all
    bool enabled;
    const char* caption;
  };
  // The last case shows that the value must be exactly the text, with no trailing blank. Any other
  // value, or a missing file, leaves the button disabled with the other caption.
  const Case cases[] = {{nullptr, false, "禁止注册"},
                        {"真", true, "注册"},
                        {"假", false, "禁止注册"},
                        {"真 ", false, "禁止注册"}};
  for (const Case& c : cases) {
    // Removing the file first keeps the previous case's key out; for the nullptr case the file
    // stays absent.
    std::filesystem::remove(folder_ / "date/date.ini");
    if (c.zc) SetDateIni("zc", c.zc);
    auto window = Open();
    auto* button = Find<QPushButton>(*window, "按钮1");
    EXPECT_EQ(button->isEnabled(), c.enabled) << (c.zc ? c.zc : "(no file)");
    EXPECT_EQ(button->text(), QString::fromUtf8(c.caption));
  }
}

TEST_F(LoginWindowTest, EveryCaptionReadsWholeInTheTwelvePixelCjkFont) {
  // For both skin settings, the window font must resolve to the named family at 12 pixels, and
  // CaptionsNotReadWhole must return an empty list.
  for (const char* skin : {"假", "真"}) {
    SCOPED_TRACE(skin);
    SetDateIni("主题模式", skin);
    auto window = Open();
    EXPECT_EQ(QFontInfo(window->font()).family(), "WenQuanYi Micro Hei");
    EXPECT_EQ(QFontInfo(window->font()).pixelSize(), 12);
    EXPECT_EQ(CaptionsNotReadWhole(*window), QStringList());
  }
}

TEST_F(LoginWindowTest, StartShowsTheWindowTakesTheAddressAndAppliesTheSkinSwitch) {
  // With no date.ini the skin switch is off. The inner scope destroys the first window before the
  // second run opens.
  std::filesystem::remove(folder_ / "date/date.ini");
  {
    auto window = Open();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(session_.localIp, "10.1.2.3");
    EXPECT_FALSE(IsSkinApplied());
  }
  SetDateIni("主题模式", "真");
  auto window = Open();
  EXPECT_TRUE(IsSkinApplied());
}

// A store that is missing, or padded far beyond any real one (sparse, so that it costs no
// disk, and never read into memory), is reported as a store that cannot be read: the combo
// stays empty, and signing in finds nobody and opens nothing.
TEST_F(LoginWindowTest, AnAccountStoreThatCannotBeReadReportsError01AndSignsNobodyIn) {
  // Each entry prepares one unreadable store. The lambdas capture the fixture by reference to
  // reach folder_ and WriteStore.
  const std::pair<const char*, std::function<void()>> stores[] = {
      {"over its bound",
       [&] {
         WriteStore({{"admin", "715"}}, "admin");
         // std::uintmax_t{2} << 30 is 2^31 bytes, 2 GiB. resize_file pads the valid store to that
         // size without writing data.
         std::filesystem::resize_file(folder_ / "zh.edb", std::uintmax_t{2} << 30);
       }},
      {"missing", [&] { std::filesystem::remove(folder_ / "zh.edb"); }},
  };
  for (const auto& [what, make] : stores) {
    SCOPED_TRACE(what);
    make();
    // dialogs_ keeps boxes across loop iterations, so the count before Open is taken here. Opening
    // must add exactly one box, and CheckLogin must add none.
    const size_t boxes = dialogs_.Boxes().size();
    dialogs_.ExpectBox();
    auto window = Open();
    ASSERT_EQ(dialogs_.Boxes().size(), boxes + 1);
    EXPECT_EQ(
        dialogs_.Boxes().back(),
        (ScriptedDialogs::Box{QStringLiteral("连接失败，请确认数据库文件是否存在，错误代码01"), 16}));
    EXPECT_TRUE(Find<QComboBox>(*window, "accountCombo")->currentText().isEmpty());
    EXPECT_EQ(Find<QComboBox>(*window, "accountCombo")->count(), 0);

    // The spy is created after Open, so it counts only sign-ins from this CheckLogin.
    QSignalSpy signedIn(window.get(), &LoginWindow::signedIn);
    Type(*window, "admin", "715");
    window->CheckLogin();
    EXPECT_EQ(signedIn.count(), 0);
    EXPECT_EQ(dialogs_.Boxes().size(), boxes + 1);
  }
}

// A settings file far larger than any the program writes reads as unreadable, so as
// empty: the program starts, and no switch of it holds. A sparse file costs no disk.
TEST_F(LoginWindowTest, SettingsFileOverItsBoundReadsAsEmpty) {
  struct Case {
    std::uintmax_t size;
    bool enabled;
  };
  constexpr std::uintmax_t kMiB = 1024 * 1024;
  // The bound is inclusive at 1 MiB (1048576 bytes): that size still reads, while one byte more,
  // or 100 GiB, reads as empty. Resizing after the write keeps the zc line at the start, followed
  // by zero bytes.
  const Case cases[] = {{kMiB, true}, {kMiB + 1, false}, {std::uintmax_t{100} << 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::filesystem::remove(folder_ / "date/date.ini");
    SetDateIni("zc", "真");
    std::filesystem::resize_file(folder_ / "date/date.ini", c.size);
    auto window = Open();
    EXPECT_EQ(Find<QPushButton>(*window, "按钮1")->isEnabled(), c.enabled);
  }
}

TEST_F(LoginWindowTest, ShowsTheRememberedAccountOfRecordOne) {
  // Record 1 remembers clerk, so the combo shows clerk and lists only that name, not every
  // account.
  WriteStore({{"admin", "715"}, {"clerk", "pw"}}, "clerk");
  auto window = Open();
  auto* combo = Find<QComboBox>(*window, "accountCombo");
  EXPECT_EQ(combo->currentText(), "clerk");
  ASSERT_EQ(combo->count(), 1);
  EXPECT_EQ(combo->itemText(0), "clerk");
}

TEST_F(LoginWindowTest, EmptyAccountOrPasswordIsError02) {
  auto window = Open();
  QSignalSpy signedIn(window.get(), &LoginWindow::signedIn);
  // One or both fields are empty in each pair. Every pair gives the same box and no sign-in.
  for (const auto& [account, password] :
       {std::pair{"", "715"}, std::pair{"admin", ""}, std::pair{"", ""}}) {
    dialogs_.ExpectBox();
    Type(*window, account, password);
    window->CheckLogin();
  }
  EXPECT_EQ(dialogs_.Boxes(), std::vector<ScriptedDialogs::Box>(3, {kEmptyFields, 16}));
  EXPECT_EQ(signedIn.count(), 0);
}

TEST_F(LoginWindowTest, NoMatchShowsError03OnceAfterTheLastRecord) {
  WriteStore({{"admin", "715"}, {"clerk", "pw"}, {"boss", "top"}}, "admin");
  auto window = Open();
  QSignalSpy signedIn(window.get(), &LoginWindow::signedIn);
  // The attempts are a wrong password, a name differing only in letter case, an unknown name and a
  // password differing only in case. Each fails with exactly one kWrongAccount box, even though
  // three records are scanned.
  const std::pair<const char*, const char*> attempts[] = {
      {"admin", "wrong"}, {"Admin", "715"}, {"nobody", "715"}, {"boss", "TOP"}};
  for (const auto& [account, password] : attempts) {
    dialogs_.ExpectBox();
    Type(*window, account, password);
    window->CheckLogin();
  }
  EXPECT_EQ(dialogs_.Boxes(), std::vector<ScriptedDialogs::Box>(4, {kWrongAccount, 64}));
  EXPECT_EQ(signedIn.count(), 0);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(LoginWindowTest, SigningInWithRecordThreeRemembersItInRecordOne) {
  WriteStore({{"admin", "715"}, {"clerk", "pw"}, {"boss", "top"}}, "admin");
  auto window = Open();
  QSignalSpy signedIn(window.get(), &LoginWindow::signedIn);

  dialogs_.ExpectBox();
  Type(*window, "boss", "wrong");
  window->CheckLogin();  // a failed attempt first: the next one scans from record 1 again
  Type(*window, "boss", "top");
  window->CheckLogin();

  // After a successful sign-in the window hides, empties the password box, keeps the account text
  // and writes boss into record 1 as remembered.
  EXPECT_EQ(signedIn.count(), 1);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(Find<QLineEdit>(*window, "passwordBox")->text().isEmpty());
  EXPECT_EQ(window->AccountText(), "boss");
  EXPECT_EQ(RememberedAccount(folder_ / "zh.edb"), "boss");

  // The plain password was replaced by its hash, which still signs in.
  TableFile table;
  ASSERT_TRUE(table.Open(folder_ / "zh.edb"));
  // Record 3 is boss, the third record written by WriteStore.
  table.GoToRecord(3);
  EXPECT_TRUE(AccountStore::IsPasswordHash(table.ReadField("密码")));
  // A fresh Open is a new run over the rewritten file. It shows the remembered name and accepts
  // the plain password against the stored hash.
  auto next = Open();
  EXPECT_EQ(Find<QComboBox>(*next, "accountCombo")->currentText(), "boss");
  QSignalSpy nextSignedIn(next.get(), &LoginWindow::signedIn);
  Type(*next, "boss", "top");
  next->CheckLogin();
  EXPECT_EQ(nextSignedIn.count(), 1);
}

// The operator's hands on a shown window: a click into a box, Ctrl+A over its text, and
// keys typed on the keyboard, which go to whatever has the focus.
class LoginKeyboardTest : public LoginWindowTest {
 protected:
  // Waits until the window is active, because the key clicks go to the window handle and reach
  // only the focused widget.
  std::unique_ptr<LoginWindow> OpenActive() {
    auto window = Open();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
  }
  static void ClickInto(LoginWindow& window, const char* box) {
    QWidget* target = Find<QWidget>(window, box);
    // Text in an editable combo goes to its line edit, so the click targets that edit to give it
    // the focus. Ctrl+A then selects the existing text so the typed keys replace it.
    if (auto* combo = qobject_cast<QComboBox*>(target)) target = combo->lineEdit();
    QTest::mouseClick(target, Qt::LeftButton);
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
  }
  static void KeyIn(LoginWindow& window, const QString& text) {
    // Each character is sent as one key click through QTest's char overload, so only characters
    // with a Latin-1 form can be typed.
    for (const QChar c : text) QTest::keyClick(window.windowHandle(), c.toLatin1());
  }
  static void Press(LoginWindow& window, Qt::Key key) {
    QTest::keyClick(window.windowHandle(), key);
  }
};

// Return and Enter both sign in once, from either box. The spy must still read zero just before
// the key is pressed.
TEST_F(LoginKeyboardTest, EnterInEitherBoxSignsInLikeTheButton) {
  for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
    for (const char* box : {"accountCombo", "passwordBox"}) {
      SCOPED_TRACE(box);
      auto window = OpenActive();
      QSignalSpy signedIn(window.get(), &LoginWindow::signedIn);
      // Fills both boxes first, then clicks into the box under test and retypes its value.
      // ClickInto selects all, so the retyped text replaces the old text, and that box ends up
      // focused with the right text.
      ClickInto(*window, "passwordBox");
      KeyIn(*window, "715");
      ClickInto(*window, "accountCombo");
      KeyIn(*window, "admin");
      ClickInto(*window, box);
      if (std::string(box) == "accountCombo") KeyIn(*window, "admin");
      if (std::string(box) == "passwordBox") KeyIn(*window, "715");
      ASSERT_EQ(QApplication::focusWidget(), Find<QWidget>(*window, box));
      EXPECT_EQ(signedIn.count(), 0) << "typing alone signs nobody in";
      Press(*window, enter);
      EXPECT_EQ(signedIn.count(), 1);
      EXPECT_EQ(window->AccountText(), "admin");
    }
  }
}

// Account names are compared byte for byte: the box keeps what was typed, also when it
// loses the focus or Enter is pressed, and the remembered account is not put in its place.
TEST_F(LoginKeyboardTest, TheAccountIsCheckedAsTyped) {
  auto window = OpenActive();
  auto* combo = Find<QComboBox>(*window, "accountCombo");
  QSignalSpy signedIn(window.get(), &LoginWindow::signedIn);
  // Two boxes are expected, one for each Enter press below.
  dialogs_.ExpectBox();
  dialogs_.ExpectBox();

  ClickInto(*window, "accountCombo");
  KeyIn(*window, "ADMIN");
  // After Tab the combo still holds "ADMIN"; the focus change does not turn it into the listed
  // admin.
  Press(*window, Qt::Key_Tab);  // on to the password box
  EXPECT_EQ(combo->currentText(), "ADMIN");
  KeyIn(*window, "715");
  Press(*window, Qt::Key_Return);
  // The second attempt presses Enter in the account box itself.
  ClickInto(*window, "accountCombo");
  KeyIn(*window, "ADMIN");
  Press(*window, Qt::Key_Return);

  EXPECT_EQ(dialogs_.Boxes(), std::vector<ScriptedDialogs::Box>(2, {kWrongAccount, 64}));
  EXPECT_EQ(signedIn.count(), 0);
  EXPECT_EQ(combo->currentText(), "ADMIN");
  ASSERT_EQ(combo->count(), 1) << "typed names are not added to the list";
  EXPECT_EQ(combo->itemText(0), "admin");
}

TEST_F(LoginKeyboardTest, ThePasswordShowsAsStars) {
  // Under both skin settings the password box must keep masking its text.
  for (const char* skin : {"假", "真"}) {
    SCOPED_TRACE(skin);
    SetDateIni("主题模式", skin);
    auto window = OpenActive();
    ClickInto(*window, "passwordBox");
    KeyIn(*window, "715");
    auto* box = Find<QLineEdit>(*window, "passwordBox");
    EXPECT_EQ(box->text(), "715");
    EXPECT_EQ(box->displayText(), "***");
  }
}

TEST_F(LoginWindowTest, EmptyStoreSignsNobodyInAndSaysNothing) {
  // A store with no records. CheckLogin finds no match and, unlike the three-record case, shows no
  // box at all.
  WriteStore({}, "");
  auto window = Open();
  QSignalSpy signedIn(window.get(), &LoginWindow::signedIn);
  Type(*window, "admin", "715");
  window->CheckLogin();
  EXPECT_EQ(signedIn.count(), 0);
  EXPECT_TRUE(dialogs_.Boxes().empty());
}

TEST_F(LoginWindowTest, ClosingTheWindowEndsTheProgramButHidingItDoesNot) {
  auto window = Open();
  // hide() never reaches the exit handler; only close() does, and it records code 0.
  window->hide();
  EXPECT_TRUE(exitCodes_.empty());
  window->close();
  EXPECT_EQ(exitCodes_, std::vector<int>{0});
}

TEST_F(LoginWindowTest, CloseAndVersionLabelsEndTheProgram) {
  for (const char* label : {"透明标签1", "透明标签5"}) {
    exitCodes_.clear();
    auto window = Open();
    // A right click must not end the program. A left press alone, without the release, is enough.
    QTest::mouseClick(Find<QLabel>(*window, label), Qt::RightButton);
    EXPECT_TRUE(exitCodes_.empty()) << label << ": only the left button ends the program";
    QTest::mousePress(Find<QLabel>(*window, label), Qt::LeftButton);
    EXPECT_EQ(exitCodes_, std::vector<int>{0}) << label;
  }
}

TEST_F(LoginWindowTest, GuestEntryOnlyWhereTheOfficeAllowedIt) {
  {
    auto window = Open();  // the laid-out folder says GuestLogin=假
    EXPECT_FALSE(Find<QPushButton>(*window, "按钮3")->isEnabled());
    QSignalSpy guest(window.get(), &LoginWindow::guestEntered);
    // Calling GuestLogin directly bypasses the disabled button and still emits nothing, so the
    // slot itself checks the setting.
    window->GuestLogin();
    EXPECT_EQ(guest.count(), 0);
  }
  // The guest setting lives in date/system.ini under [system], and the next Open reads it again.
  ASSERT_TRUE(WriteIniValue(folder_ / "date/system.ini", "system", "GuestLogin", "真"));
  auto window = Open();
  auto* button = Find<QPushButton>(*window, "按钮3");
  EXPECT_TRUE(button->isEnabled());
  QSignalSpy guest(window.get(), &LoginWindow::guestEntered);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(guest.count(), 1);
  EXPECT_TRUE(window->isVisible()) << "a guest entry leaves the login window shown";
}

}  // namespace
