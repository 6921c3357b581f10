/*
 * Exercises the registration window against an AccountStore opened over zh.edb in the temporary
 * program folder. The tests check its layout, the single message each refused input raises, and
 * that refused or failed registrations leave the file byte for byte unchanged. They also check
 * what answering Yes or No to the final question does. The fixture holds the window through a
 * QPointer, so a window that deletes itself reads as null afterwards. FileSizeLimit makes the
 * store's file unable to grow, to provoke a failed write.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <optional>
#include <set>

#include "accounts/AccountStore.h"
#include "accounts/LoginWindow.h"
#include "accounts/RegistrationWindow.h"
#include "platform/Files.h"
#include "platform/ProgramExit.h"
#include "support/AccountStoreFiles.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

namespace {

using Box = ScriptedDialogs::Box;

const QString kIncomplete = QStringLiteral("请填写完整的资料，错误代码010");
const QString kPasswordsDiffer = QStringLiteral("两次输入的密码不相同,请重新输入，错误代码011");
const QString kNameTaken = QStringLiteral("用户名已经存在，错误代码012");
const QString kNotAdded = QStringLiteral("添加失败，错误代码013");
const QString kLoginNow = QStringLiteral("注册成功，是否现在就登录?");

// While it lives, no file of this process may grow beyond `bytes`: a write past it
// fails (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  // Saves the current limit and the SIGXFSZ handler before changing them; only the soft limit
  // changes. Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the
  // process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Restores both the saved limit and the saved handler, so later writes run without the limit.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  void (*previousHandler_)(int);
};

class RegistrationWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = folder_.MakeSession();
    SetProgramExitHandler([this](int code) { exitCodes_.push_back(code); });
    // The store is opened once per test. Every window the test makes shares it, including the
    // LoginWindow instances built in the tests.
    ASSERT_TRUE(store_.Open(Store()));
  }
  void TearDown() override {
    // The QPointer is null if the window already deleted itself, so this delete frees only a
    // window that is still alive.
    delete window_;
    SetProgramExitHandler({});
  }

  std::filesystem::path Store() const { return folder_ / "zh.edb"; }

  RegistrationWindow& Open(QWidget* parent = nullptr) {
    // Each Open replaces the window from the previous call.
    delete window_;
    window_ = new RegistrationWindow(session_, store_, parent);
    window_->show();
    return *window_;
  }

  void Register(const QString& account, const QString& password, const QString& again) {
    // 编辑框1 takes the account, 编辑框2 the password and 编辑框3 the repeat; 按钮1 submits them.
    Type(*window_, "编辑框1", account);
    Type(*window_, "编辑框2", password);
    Type(*window_, "编辑框3", again);
    Click(*window_, "按钮1");
  }

  // Registers in a new window and answers Yes; the window is gone afterwards.
  void RegisterAndLogIn(const QString& account, const QString& password) {
    Open();
    dialogs_.ExpectBox(BoxAnswer::Yes);
    Register(account, password, password);
    // After Yes the window's deletion is deferred. Sending the posted DeferredDelete events
    // carries it out, and then the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window_, nullptr);
  }

  std::set<std::filesystem::path> FolderEntries() const {
    // Takes a snapshot of the folder's top-level entries, used to show that a failed write leaves
    // no extra file.
    std::set<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      entries.insert(entry.path());
    }
    return entries;
  }

  std::vector<std::string> NamesOnDisk() const {
    std::vector<std::string> names;
    // Names in file order, read straight from disk.
    for (const AccountOnDisk& account : AccountsOnDisk(Store())) names.push_back(account.account);
    return names;
  }

  TempProgramFolder folder_;
  Session session_;
  AccountStore store_;
  ScriptedDialogs dialogs_;
  std::vector<int> exitCodes_;
  QPointer<RegistrationWindow> window_;
};

TEST_F(RegistrationWindowTest, TheWindowAsDesigned) {
  // Opened over the login window, whose own label styles must not reach this one's.
  LoginWindow login(session_, store_);
  RegistrationWindow& window = Open(&login);
  EXPECT_EQ(window.windowTitle(), "注册");
  EXPECT_EQ(window.size(), QSize(252, 241));
  EXPECT_EQ(Control<QLabel>(window, "标签1").geometry(), QRect(0, 0, 296, 224));
  EXPECT_EQ(TextOf(window, "透明标签1"), "帐号：");
  EXPECT_EQ(TextOf(window, "透明标签2"), "密码：");
  EXPECT_EQ(TextOf(window, "透明标签3"), "再次输入：");
  for (const char* name : {"透明标签1", "透明标签2", "透明标签3"}) {
    const QLabel& label = Control<QLabel>(window, name);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(Qt::black)) << name;
    EXPECT_EQ(label.font().pixelSize(), 12) << name;
  }
  EXPECT_EQ(Control<QLineEdit>(window, "编辑框1").echoMode(), QLineEdit::Normal);
  EXPECT_EQ(Control<QLineEdit>(window, "编辑框2").echoMode(), QLineEdit::Password);
  EXPECT_EQ(Control<QLineEdit>(window, "编辑框3").echoMode(), QLineEdit::Password);
  for (const char* name : {"编辑框2", "编辑框3"}) {
    Type(window, name, "pw");
    EXPECT_EQ(Control<QLineEdit>(window, name).displayText(), "**") << name;
  }
  EXPECT_EQ(Control<QPushButton>(window, "按钮1").text(), "注册");
  EXPECT_EQ(Control<QPushButton>(window, "按钮1").geometry(), QRect(84, 152, 93, 32));
  // The parent login window's password box still masks its text, so the registration window's
  // styles did not change its parent either.
  Type(login, "passwordBox", "715");
  EXPECT_EQ(Control<QLineEdit>(login, "passwordBox").displayText(), "***");

  // Enter in a box registers, as the button does.
  dialogs_.ExpectBox();
  // Enter with every box empty gives kIncomplete, the same result as the button.
  QTest::keyClick(&Control<QLineEdit>(window, "编辑框3"), Qt::Key_Return);
  EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>({{kIncomplete, 64}}));
}

TEST_F(RegistrationWindowTest, EachRefusalShowsItsOneMessageAndKeepsTheWindowAndItsInputs) {
  struct Case {
    const char* account;
    const char* password;
    const char* again;
    Box expected;
  };
  // The order of checks is empty fields, then differing passwords, then a taken name. The admin
  // rows show that each earlier check wins over a later one.
  const Case cases[] = {
      {"", "", "", {kIncomplete, 64}},  // three empty boxes: one message
      {"", "pw", "pw", {kIncomplete, 64}},
      {"new", "", "pw", {kIncomplete, 64}},
      {"new", "pw", "", {kIncomplete, 64}},
      {"new", "Secret", "secret", {kPasswordsDiffer, 16}},  // letter case counts
      {"new", "pw", "pw ", {kPasswordsDiffer, 16}},
      {"admin", "pw", "pw", {kNameTaken, 16}},
      {"admin", "", "", {kIncomplete, 64}},  // the empty check comes first
      {"admin", "a", "b", {kPasswordsDiffer, 16}},
  };
  // The laid-out store already holds admin; value() throws if the file cannot be read.
  const std::string before = ReadWholeFile(Store()).value();
  for (const Case& c : cases) {
    RegistrationWindow& window = Open();
    // Boxes are cleared for each case so that each case's boxes are compared alone.
    dialogs_.ClearBoxes();
    dialogs_.ExpectBox();
    Register(c.account, c.password, c.again);
    EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>{c.expected}) << c.account << "/" << c.password;
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(TextOf(window, "编辑框1"), c.account);
    EXPECT_EQ(TextOf(window, "编辑框2"), c.password);
    EXPECT_EQ(TextOf(window, "编辑框3"), c.again);
  }
  EXPECT_EQ(ReadWholeFile(Store()).value(), before);
  EXPECT_TRUE(exitCodes_.empty());
  EXPECT_TRUE(session_.firstLogin.empty());
}

TEST_F(RegistrationWindowTest, ARecordThatCannotBeWrittenWholeIsError013AndLeavesNoPartOfIt) {
  const std::string before = ReadWholeFile(Store()).value();
  const auto filesBefore = FolderEntries();
  // Three write failures: 513 characters in one field, a character with no GBK form, and a store
  // that cannot grow. Each must show kNotAdded, keep the window open and leave both the file and
  // the folder as they were.
  const std::pair<QString, bool> attempts[] = {
      {QString(513, 'a'), false},               // longer than the 帐号 field
      {QStringLiteral("笑\U0001F600"), false},  // no GBK form
      {QStringLiteral("clerk"), true},          // the store itself cannot be written
  };
  for (const auto& [account, storeFull] : attempts) {
    RegistrationWindow& window = Open();
    dialogs_.ClearBoxes();
    dialogs_.ExpectBox();
    {
      // The store grows by a record at a registration: stop it at its present size.
      std::optional<FileSizeLimit> full;
      // The limit lives only around Register. Leaving the inner scope destroys it before the
      // checks read the file.
      if (storeFull) full.emplace(before.size());
      Register(account, "pw", "pw");
    }
    EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>({{kNotAdded, 16}})) << account.toStdString();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(ReadWholeFile(Store()).value(), before);
    EXPECT_EQ(FolderEntries(), filesBefore) << "no temporary file is left behind";
  }
  // Nothing is left behind to block the next try.
  RegisterAndLogIn("clerk", "pw");
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"admin", "clerk"}));
}

TEST_F(RegistrationWindowTest, NewAccountsGoLastAndSignInWithTheirPasswords) {
  RegisterAndLogIn("clerk", "pw1");
  RegisterAndLogIn("   ", "pw2");    // blanks only are not empty
  RegisterAndLogIn("Admin", "pw3");  // names differ by letter case
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"admin", "clerk", "   ", "Admin"}));
  const std::vector<AccountOnDisk> accounts = AccountsOnDisk(Store());
  // Skips accounts.begin(), the laid-out admin record. Each added record must store a hash, the
  // rights 普通 and no remembered account.
  for (auto added = accounts.begin() + 1; added != accounts.end(); ++added) {
    EXPECT_TRUE(AccountStore::IsPasswordHash(added->password)) << added->account;
    EXPECT_EQ(added->rights, "普通");
    EXPECT_EQ(added->rememberedAccount, "");
  }

  // Signing in at the login window, as the operator would.
  LoginWindow login(session_, store_);
  QSignalSpy signedIn(&login, &LoginWindow::signedIn);
  // The account text is three blanks. The click on 按钮2 signs in, so the login window matches that
  // name blanks included.
  login.SetAccountText("   ");
  Type(login, "passwordBox", "pw2");
  Click(login, "按钮2");
  EXPECT_EQ(signedIn.count(), 1);
  EXPECT_TRUE(SignsIn(Store(), "Admin", "pw3"));
  EXPECT_FALSE(SignsIn(Store(), "Admin", "pw1"));
}

TEST_F(RegistrationWindowTest, YesMakesAFirstLoginForTheNewAccountAndClosesTheWindow) {
  RegistrationWindow& window = Open();
  QSignalSpy chosen(&window, &RegistrationWindow::loginNowChosen);
  dialogs_.ExpectBox(BoxAnswer::Yes);
  Register("clerk", "pw", "pw");

  // loginNowChosen carries the new account name as its first argument, and firstLogin is set to
  // "1".
  EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>({{kLoginNow, 36}}));
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen.at(0).at(0).toString(), "clerk");
  EXPECT_EQ(session_.firstLogin, "1");
  EXPECT_TRUE(exitCodes_.empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window_, nullptr);
}

TEST_F(RegistrationWindowTest, NoEndsTheProgramWithCodeZeroAndKeepsTheAccount) {
  RegistrationWindow& window = Open();
  QSignalSpy chosen(&window, &RegistrationWindow::loginNowChosen);
  dialogs_.ExpectBox(BoxAnswer::No);
  Register("clerk", "pw", "pw");

  EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>({{kLoginNow, 36}}));
  // No reaches the exit handler with code 0 and emits nothing, yet the new account stays in the
  // store.
  EXPECT_EQ(exitCodes_, std::vector<int>{0});
  EXPECT_EQ(chosen.count(), 0);
  EXPECT_TRUE(session_.firstLogin.empty());
  EXPECT_TRUE(SignsIn(Store(), "clerk", "pw"));
  // No password stays in the window while the program ends.
  EXPECT_TRUE(TextOf(window, "编辑框2").isEmpty());
  EXPECT_TRUE(TextOf(window, "编辑框3").isEmpty());
}

}  // namespace
