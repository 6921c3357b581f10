// A whole run whose test forgot to script a box: the box fails the test at once, naming
// its text, and the program goes on with the cancel answer instead of waiting for a click.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "accounts/LoginWindow.h"
#include "archive/MainWindow.h"
#include "program/WindowFlow.h"
#include "support/FixedWorld.h"
#include "support/OperatorActions.h"
#include "support/SignedInFixture.h"
#include "support/TempProgramFolder.h"

namespace {

TEST(UnscriptedBoxTest, AWrongPasswordsBoxFailsTheTestAndTheLoginStaysOpen) {
  TempProgramFolder folder;
  FixedWorld world;
  ProgramStores stores;
  stores.session.programFolder = folder.Path();
  WindowFlow flow(stores);
  flow.Start();
  ASSERT_NE(ShownWindow<LoginWindow>(), nullptr);

  MainWindow* main = nullptr;
  EXPECT_NONFATAL_FAILURE(main = SignedInFixture::SignIn("admin", "wrong"),
                          "用户名或密码错误，错误代码03");

  EXPECT_EQ(main, nullptr);
  EXPECT_NE(ShownWindow<LoginWindow>(), nullptr);
  EXPECT_TRUE(world.exitCodes.empty());
}

}  // namespace
