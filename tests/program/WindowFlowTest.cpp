/*
 * Drives the whole start of the program from the login window through to the main window, against
 * a temporary program folder. Each test builds a WindowFlow on the fixture's stores, calls Start,
 * and then works the login window's account box, password box and buttons as the operator would.
 * The fixture records every exit code passed to the program-exit handler, which the tests check.
 * Between them the tests cover the administrator's sign-in and remembered account, a guest
 * entering while the login stays shown, and log entries naming whoever the account box holds at
 * that moment.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "accounts/AccountStore.h"
#include "accounts/LoginWindow.h"
#include "archive/MainWindow.h"
#include "platform/IniFile.h"
#include "platform/ProgramExit.h"
#include "program/WindowFlow.h"
#include "support/OperatorActions.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

namespace {

class WindowFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stores_.session.programFolder = folder_.Path();
    // Each exit code the program asks for is kept here; the last test expects exactly one 0.
    SetProgramExitHandler([this](int code) { exitCodes_.push_back(code); });
  }
  void TearDown() override {
    SetProgramExitHandler({});
    // The application-wide style sheet is cleared so one test's look does not carry into the next.
    qApp->setStyleSheet({});
  }

  // Throws instead of returning null, so a missing login window ends the test rather than being
  // dereferenced.
  static LoginWindow& Login() {
    LoginWindow* login = ShownWindow<LoginWindow>();
    if (!login) throw std::runtime_error("no login window shown");
    return *login;
  }

  // Login() is looked up again for each control; the sign-in happens only when 按钮2 is clicked,
  // after both boxes are filled.
  static void SignIn(const QString& account, const QString& password) {
    Login().findChild<QComboBox*>("accountCombo")->setEditText(account);
    Login().findChild<QLineEdit*>("passwordBox")->setText(password);
    QTest::mouseClick(Login().findChild<QPushButton*>(QStringLiteral("按钮2")), Qt::LeftButton);
  }

  TempProgramFolder folder_;
  ProgramStores stores_;
  ScriptedDialogs dialogs_;
  std::vector<int> exitCodes_;
};

TEST_F(WindowFlowTest, AdministratorSignsInAndTheMainWindowOpensOverTheHiddenLogin) {
  WindowFlow flow(stores_);
  flow.Start();
  LoginWindow* login = ShownWindow<LoginWindow>();
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(ShownWindow<MainWindow>(), nullptr);

  SignIn("admin", "715");

  EXPECT_FALSE(login->isVisible());
  MainWindow* main = ShownWindow<MainWindow>();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->windowTitle(), "Quillary");
  EXPECT_EQ(main->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(stores_.session.SignedInUser(), "admin");

  // A separate store opened on zh.edb reads what the sign-in wrote to the file.
  AccountStore store;
  ASSERT_TRUE(store.Open(folder_ / "zh.edb"));
  EXPECT_EQ(store.RememberedAccount(), "admin");
  EXPECT_TRUE(dialogs_.Boxes().empty());
}

// The operator is what the account box holds at the moment of each action: every log
// entry written after the box changed carries its new text.
TEST_F(WindowFlowTest, TheOperatorIsWhatTheAccountBoxHoldsAtEachMoment) {
  WindowFlow flow(stores_);
  flow.Start();
  LoginWindow& login = Login();
  SignIn("admin", "715");
  MainWindow* main = ShownWindow<MainWindow>();
  ASSERT_NE(main, nullptr);

  auto* combo = login.findChild<QComboBox*>("accountCombo");
  // Each round answers the clear-archive confirmation with Yes and then reads the newest log row.
  // Column 1 holds the kind and column 2 the operator, so after "someone else" that row reads 档案清空
  // / someone else. The empty account leaves the operator column empty.
  for (const char* account : {"someone", "", "someone else"}) {
    combo->setEditText(account);
    dialogs_.ExpectBox(BoxAnswer::Yes);  // 清空后不可恢复？
    ASSERT_TRUE(ChooseMenuItem(*main, "clearArchiveAction"));
    const TextTable log = stores_.database.OperationLogRows();
    ASSERT_GE(log.RowCount(), 1);
    EXPECT_EQ(log.Cell(log.RowCount() - 1, 1), "档案清空");
    EXPECT_EQ(log.Cell(log.RowCount() - 1, 2), account);
  }
}

TEST_F(WindowFlowTest, GuestEntersWhenAllowedAndTheLoginStaysShown) {
  ASSERT_TRUE(WriteIniValue(folder_ / "date/system.ini", "system", "GuestLogin", "真"));
  WindowFlow flow(stores_);
  flow.Start();
  QTest::mouseClick(Login().findChild<QPushButton*>(QStringLiteral("按钮3")), Qt::LeftButton);
  EXPECT_NE(ShownWindow<MainWindow>(), nullptr);
  EXPECT_NE(ShownWindow<LoginWindow>(), nullptr);
}

TEST_F(WindowFlowTest, ClosingTheMainWindowEndsTheProgramWithCodeZero) {
  WindowFlow flow(stores_);
  flow.Start();
  SignIn("admin", "715");
  MainWindow* main = ShownWindow<MainWindow>();
  ASSERT_NE(main, nullptr);
  main->close();
  EXPECT_EQ(exitCodes_, std::vector<int>{0});
}

}  // namespace
