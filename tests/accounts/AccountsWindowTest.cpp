/*
 * Drives the accounts window through its widgets as an operator would, against three accounts
 * written fresh for each test into a temporary program folder. Scripted dialogs stand in for
 * message boxes: a test queues an answer before the click that raises a box, then checks the
 * recorded text and number of each box. The tests cover the list of names with their record
 * numbers, selection that shows a name but no stored password, password change, deletion with
 * renumbering, what a guest may do, the registration switch kept in date.ini, and a registration
 * that shows only after the refresh menu item.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "accounts/AccountStore.h"
#include "accounts/AccountsWindow.h"
#include "accounts/LoginWindow.h"
#include "accounts/RegistrationWindow.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/AccountStoreFiles.h"
#include "support/OperatorActions.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

namespace {

using Box = ScriptedDialogs::Box;
using Item = std::pair<QString, int>;  // text and record number

// Both texts are compared with the boxes that the scripted dialogs record.
const QString kEmptyPassword = QStringLiteral("密码不能为空");
const QString kReallyDelete = QStringLiteral("真的要删除吗？");

class AccountsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = folder_.MakeSession();
    // The third value is the remembered account; record 2's "record two" becomes visible at login
    // once record 1 is deleted.
    WriteAccountStore(
        Store(), {{"admin", "715", "admin"}, {"clerk", "pw", "record two"}, {"boss", "top", ""}});
    ASSERT_TRUE(store_.Open(Store()));
  }
  // window_ is a QPointer, so this does nothing if no window was opened or the window is already
  // gone.
  void TearDown() override { delete window_; }

  std::filesystem::path Store() const { return folder_ / "zh.edb"; }

  AccountsWindow& Open() {
    // Every Open builds a new window, which reads the store again.
    delete window_;
    window_ = new AccountsWindow(session_, store_, registration_, nullptr);
    window_->show();
    return *window_;
  }

  QListWidget& List() const { return Control<QListWidget>(*window_, "列表框1"); }

  // The record number of each row comes from its Qt::UserRole data.
  std::vector<Item> Items() const {
    std::vector<Item> items;
    for (int row = 0; row < List().count(); ++row) {
      items.emplace_back(List().item(row)->text(), List().item(row)->data(Qt::UserRole).toInt());
    }
    return items;
  }

  // Clicks the account's item, as the operator selects it.
  void Select(const QString& account) {
    const auto found = List().findItems(account, Qt::MatchExactly);
    // Exactly one item must carry the name, or the click below would be ambiguous.
    ASSERT_EQ(found.size(), 1) << account.toStdString();
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {},
                      List().visualItemRect(found.first()).center());
  }

  // Besides returning the item, this checks the menu bar: one menu holding exactly one item.
  QAction& RefreshItem() const {
    auto* menu = window_->findChild<QMenuBar*>()->actions().value(0);
    EXPECT_EQ(menu->text(), "菜单");
    EXPECT_EQ(menu->menu()->actions().size(), 1);
    QAction* item = menu->menu()->actions().value(0);
    EXPECT_EQ(item->text(), "资料刷新");
    return *item;
  }

  // The register button's caption of a login window started now.
  QString RegisterCaption() {
    // A login window reads the registration setting when it is built, so a new one shows the
    // current value.
    LoginWindow login(session_, store_);
    return Control<QPushButton>(login, "按钮1").text();
  }

  std::vector<std::string> NamesOnDisk() const {
    std::vector<std::string> names;
    // No filter on the deleted flag: every record in the file is listed, so the expectations show
    // that deletions remove records rather than mark them.
    for (const AccountOnDisk& account : AccountsOnDisk(Store())) names.push_back(account.account);
    return names;
  }

  TempProgramFolder folder_;
  Session session_;
  AccountStore store_;
  ScriptedDialogs dialogs_;
  // Declared after session_ and store_, so both exist before it is built from them.
  OneRegistrationWindow registration_{session_, store_};
  QPointer<AccountsWindow> window_;
};

TEST_F(AccountsWindowTest, ListsTheAccountsInRecordOrderWithTheRecordNumbersAndNoneSelected) {
  AccountsWindow& window = Open();
  EXPECT_EQ(window.windowTitle(), "帐户管理");
  EXPECT_EQ(window.size(), QSize(389, 265));
  EXPECT_EQ(TextOf(window, "标签1"), "帐户资料管理");
  EXPECT_TRUE(Control<QLabel>(window, "标签1").font().underline());
  EXPECT_FALSE(Control<QLineEdit>(window, "编辑框1").isEnabled());
  Type(window, "编辑框2", "new");
  // Three typed characters show as three masking characters.
  EXPECT_EQ(Control<QLineEdit>(window, "编辑框2").displayText(), "***");
  // Called only for the menu checks inside it.
  RefreshItem();

  // The menu bar reads whole above the documented places.
  const QMenuBar& menuBar = *window.findChild<QMenuBar*>();
  EXPECT_TRUE(menuBar.isVisible());
  EXPECT_GE(menuBar.height(), menuBar.sizeHint().height());
  // The list sits at the left edge directly under the menu bar.
  EXPECT_EQ(List().mapTo(&window, QPoint(0, 0)), QPoint(0, menuBar.height()));
  EXPECT_EQ(List().size(), QSize(120, 216));
  EXPECT_LE(List().mapTo(&window, QPoint(0, List().height())).y(), window.height());

  EXPECT_EQ(Items(), (std::vector<Item>{{"admin", 1}, {"clerk", 2}, {"boss", 3}}));
  EXPECT_TRUE(List().selectedItems().isEmpty());
  EXPECT_TRUE(TextOf(window, "编辑框1").isEmpty());
  // Tabbing into the list does not make an account current either.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&List(), &focusIn);
  EXPECT_EQ(List().currentRow(), -1);
}

TEST_F(AccountsWindowTest, SelectingShowsTheNameButNeverAStoredPassword) {
  AccountsWindow& window = Open();
  Type(window, "编辑框2", "typed");
  Select("clerk");
  EXPECT_EQ(TextOf(window, "编辑框1"), "clerk");
  // Selecting clears the password edit, even of text typed before.
  EXPECT_TRUE(TextOf(window, "编辑框2").isEmpty());
  Select("admin");
  EXPECT_EQ(TextOf(window, "编辑框1"), "admin");
  EXPECT_TRUE(TextOf(window, "编辑框2").isEmpty());
}

TEST_F(AccountsWindowTest, ChangingAPasswordTakesTheNewOneOnlyAndShowsNothing) {
  AccountsWindow& window = Open();
  Select("clerk");
  Type(window, "编辑框2", "new password");
  Click(window, "按钮1");

  // A successful change raises no box; the list is refilled with nothing selected, while the name
  // edit keeps the name.
  EXPECT_TRUE(dialogs_.Boxes().empty());
  EXPECT_EQ(Items(), (std::vector<Item>{{"admin", 1}, {"clerk", 2}, {"boss", 3}}));
  EXPECT_TRUE(List().selectedItems().isEmpty());
  EXPECT_TRUE(TextOf(window, "编辑框2").isEmpty());
  EXPECT_EQ(TextOf(window, "编辑框1"), "clerk");
  EXPECT_FALSE(SignsIn(Store(), "clerk", "pw"));
  EXPECT_TRUE(SignsIn(Store(), "clerk", "new password"));
  EXPECT_TRUE(SignsIn(Store(), "admin", "715"));
}

TEST_F(AccountsWindowTest, AnEmptyPasswordIsRefusedAndWithoutASelectionNothingChanges) {
  const std::string before = ReadWholeFile(Store()).value();
  AccountsWindow& window = Open();

  Select("clerk");
  dialogs_.ExpectBox();
  Click(window, "按钮1");
  // Clicking with an empty password edit raises one box with this text and number and changes
  // nothing.
  EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>({{kEmptyPassword, 16}}));

  // After a refill no account is selected: "修改" and "删除" change nothing.
  RefreshItem().trigger();
  Type(window, "编辑框2", "new password");
  Click(window, "按钮1");
  Click(window, "按钮3");
  EXPECT_EQ(dialogs_.Boxes().size(), 1u);
  // Without a selection, neither button raises another box, and the file stays byte-identical.
  EXPECT_EQ(ReadWholeFile(Store()).value(), before);
}

TEST_F(AccountsWindowTest, DeletingRecordOneAsksThenMovesTheOthersUp) {
  AccountsWindow& window = Open();
  Select("admin");
  // Answering No leaves the file as it was.
  dialogs_.ExpectBox(BoxAnswer::No);
  Click(window, "按钮3");
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"admin", "clerk", "boss"}));

  dialogs_.ExpectBox(BoxAnswer::Yes);
  Click(window, "按钮3");
  EXPECT_EQ(dialogs_.Boxes(), std::vector<Box>(2, {kReallyDelete, 36}));
  // After the deletion the remaining records move up and their numbers drop by one.
  EXPECT_EQ(Items(), (std::vector<Item>{{"clerk", 1}, {"boss", 2}}));
  EXPECT_TRUE(List().selectedItems().isEmpty());
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"clerk", "boss"}));

  // The next start shows the new record 1's remembered account.
  LoginWindow login(session_, store_);
  // clerk is now record 1, and its remembered account is what the login window shows.
  EXPECT_EQ(login.AccountText(), "record two");
}

TEST_F(AccountsWindowTest, EveryAccountCanBeDeletedAndThenNobodySignsIn) {
  AccountsWindow& window = Open();
  for (const char* account : {"clerk", "admin", "boss"}) {
    // Each deletion refills the list, so every name is selected again before the next click.
    Select(account);
    dialogs_.ExpectBox(BoxAnswer::Yes);
    Click(window, "按钮3");
  }
  EXPECT_TRUE(Items().empty());
  EXPECT_TRUE(NamesOnDisk().empty());

  LoginWindow login(session_, store_);
  QSignalSpy signedIn(&login, &LoginWindow::signedIn);
  login.SetAccountText("admin");
  Type(login, "passwordBox", "715");
  Click(login, "按钮2");
  EXPECT_EQ(signedIn.count(), 0);
}

TEST_F(AccountsWindowTest, AGuestSeesTheNamesButCannotChangeAddOrDelete) {
  session_.guestSession = true;
  AccountsWindow& window = Open();
  EXPECT_EQ(Items(), (std::vector<Item>{{"admin", 1}, {"clerk", 2}, {"boss", 3}}));
  Select("clerk");
  EXPECT_EQ(TextOf(window, "编辑框1"), "clerk");
  for (const char* control : {"按钮1", "按钮2", "按钮3", "选择框1", "编辑框2"}) {
    EXPECT_FALSE(Control<QWidget>(window, control).isEnabled()) << control;
  }
  // Clicks on the disabled buttons neither open a registration window nor change the file.
  Click(window, "按钮3");
  Click(window, "按钮2");
  EXPECT_EQ(ShownWindow<RegistrationWindow>(), nullptr);
  EXPECT_EQ(NamesOnDisk(), (std::vector<std::string>{"admin", "clerk", "boss"}));
  EXPECT_TRUE(RefreshItem().isEnabled());
}

TEST_F(AccountsWindowTest, AllowRegistrationIsWrittenAsTrueOrFalseAndReadAtTheNextStart) {
  const auto zc = [this] { return ReadIniValue(folder_ / "date/date.ini", "date", "zc"); };
  ASSERT_TRUE(WriteIniValue(folder_ / "date/date.ini", "date", "zc", "真"));
  LoginWindow running(session_, store_);
  {
    AccountsWindow& window = Open();
    auto& box = Control<QCheckBox>(window, "选择框1");
    EXPECT_TRUE(box.isChecked());
    QTest::mouseClick(&box, Qt::LeftButton);
    // Unchecking writes the other value at once.
    EXPECT_EQ(zc(), "假");
  }
  // The running login window keeps what it read at its start; the next one reads "假".
  EXPECT_EQ(Control<QPushButton>(running, "按钮1").text(), "注册");
  // The running window was built before the change and keeps its caption; a new one reads the new
  // value.
  EXPECT_EQ(RegisterCaption(), "禁止注册");

  std::filesystem::remove(folder_ / "date/date.ini");
  AccountsWindow& window = Open();
  auto& box = Control<QCheckBox>(window, "选择框1");
  // With date.ini removed the box starts unchecked, and checking it writes the value back.
  EXPECT_FALSE(box.isChecked());
  QTest::mouseClick(&box, Qt::LeftButton);
  EXPECT_EQ(zc(), "真");
  EXPECT_EQ(RegisterCaption(), "注册");
}

TEST_F(AccountsWindowTest, AnAccountAddedThroughAddShowsAfterRefreshLast) {
  AccountsWindow& window = Open();
  Click(window, "按钮2");
  auto* registration = ShownWindow<RegistrationWindow>();
  ASSERT_NE(registration, nullptr);
  EXPECT_EQ(registration->windowModality(), Qt::NonModal);
  // A second click brings the same window to the front instead of making another one.
  Click(window, "按钮2");  // the one window comes to the front again
  EXPECT_EQ(window.findChildren<RegistrationWindow*>().size(), 1);

  Type(*registration, "编辑框1", "new one");
  Type(*registration, "编辑框2", "pw");
  Type(*registration, "编辑框3", "pw");
  dialogs_.ExpectBox(BoxAnswer::Yes);
  Click(*registration, "按钮1");
  EXPECT_EQ(Items().size(), 3u) << "a registration does not refresh the list";

  RefreshItem().trigger();
  // The new account is appended as record 4 and shows up only after the refresh.
  EXPECT_EQ(Items(), (std::vector<Item>{{"admin", 1}, {"clerk", 2}, {"boss", 3}, {"new one", 4}}));
}

}  // namespace
