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
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

namespace {

class WindowFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.programFolder = folder_.Path();
    SetProgramExitHandler([this](int code) { exitCodes_.push_back(code); });
  }
  void TearDown() override {
    SetProgramExitHandler({});
    qApp->setStyleSheet({});
  }

  void SignIn(WindowFlow& flow, const QString& account, const QString& password) {
    flow.Login()->findChild<QComboBox*>("accountCombo")->setEditText(account);
    flow.Login()->findChild<QLineEdit*>("passwordBox")->setText(password);
    QTest::mouseClick(flow.Login()->findChild<QPushButton*>(QStringLiteral("按钮2")),
                      Qt::LeftButton);
  }

  TempProgramFolder folder_;
  Session session_;
  ScriptedDialogs dialogs_;
  std::vector<int> exitCodes_;
};

TEST_F(WindowFlowTest, AdministratorSignsInAndTheMainWindowOpensOverTheHiddenLogin) {
  WindowFlow flow(session_);
  flow.Start();
  ASSERT_TRUE(flow.Login()->isVisible());
  EXPECT_EQ(flow.Main(), nullptr);

  SignIn(flow, "admin", "715");

  EXPECT_FALSE(flow.Login()->isVisible());
  ASSERT_NE(flow.Main(), nullptr);
  EXPECT_TRUE(flow.Main()->isVisible());
  EXPECT_EQ(flow.Main()->windowTitle(), "Quillary");
  EXPECT_EQ(flow.Main()->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(session_.SignedInUser(), "admin");

  AccountStore store;
  ASSERT_TRUE(store.Open(folder_ / "zh.edb"));
  EXPECT_EQ(store.RememberedAccount(), "admin");
  EXPECT_TRUE(dialogs_.Boxes().empty());
}

TEST_F(WindowFlowTest, TheOperatorIsWhatTheAccountBoxHoldsAtEachMoment) {
  WindowFlow flow(session_);
  flow.Start();
  flow.Login()->findChild<QComboBox*>("accountCombo")->setEditText("someone");
  EXPECT_EQ(session_.SignedInUser(), "someone");
}

TEST_F(WindowFlowTest, GuestEntersWhenAllowedAndTheLoginStaysShown) {
  ASSERT_TRUE(WriteIniValue(folder_ / "date/system.ini", "system", "GuestLogin", "真"));
  WindowFlow flow(session_);
  flow.Start();
  QTest::mouseClick(flow.Login()->findChild<QPushButton*>(QStringLiteral("按钮3")), Qt::LeftButton);
  ASSERT_NE(flow.Main(), nullptr);
  EXPECT_TRUE(flow.Main()->isVisible());
  EXPECT_TRUE(flow.Login()->isVisible());
}

TEST_F(WindowFlowTest, ClosingTheMainWindowEndsTheProgramWithCodeZero) {
  WindowFlow flow(session_);
  flow.Start();
  SignIn(flow, "admin", "715");
  ASSERT_NE(flow.Main(), nullptr);
  flow.Main()->close();
  EXPECT_EQ(exitCodes_, std::vector<int>{0});
}

}  // namespace
