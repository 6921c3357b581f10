// The test layer's own defaults: a box or dialog that a test forgot to script fails that
// test at once and answers as a cancel would, instead of waiting for an operator; a
// program exit is recorded instead of ending anything.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <ostream>

#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/LocalIp.h"
#include "platform/ProgramExit.h"
#include "support/FixedWorld.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDefaults.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The window the boxes of these tests belong to.
QWidget& AnOwner() {
  static QWidget owner;
  return owner;
}

// The real dialogs would wait for a click that never comes: stop before calling them.
void AssertRealDialogsAreOutOfReach() {
  ASSERT_EQ(dynamic_cast<QtDialogs*>(&Dialogs::Current()), nullptr)
      << "the real dialogs are installed; a box would wait for an operator";
}

struct UnscriptedCase {
  const char* what;
  std::function<QString()> show;  // shows the box, returns its answer as text
  QString answer;
};

void PrintTo(const UnscriptedCase& c, std::ostream* out) { *out << c.what; }

class UnscriptedDialogsTest : public ::testing::TestWithParam<UnscriptedCase> {};

TEST_P(UnscriptedDialogsTest, FailsTheTestNamingTheBoxAndAnswersAsACancel) {
  ASSERT_NO_FATAL_FAILURE(AssertRealDialogsAreOutOfReach());
  QString answer = QStringLiteral("(not answered)");
  EXPECT_NONFATAL_FAILURE(answer = GetParam().show(), "是否继续录入？");
  EXPECT_EQ(answer, GetParam().answer);
}

QString AnswerText(BoxAnswer answer) { return QString::number(static_cast<int>(answer)); }

INSTANTIATE_TEST_SUITE_P(
    EachKind, UnscriptedDialogsTest,
    ::testing::Values(UnscriptedCase{"YesNoBox",
                                     [] {
                                       return AnswerText(Dialogs::Current().ShowMessageBox(
                                           AnOwner(), "是否继续录入？",
                                           BoxStyle::YesNo | BoxStyle::QuestionIcon));
                                     },
                                     AnswerText(BoxAnswer::No)},
                      UnscriptedCase{"OkBox",
                                     [] {
                                       return AnswerText(Dialogs::Current().ShowMessageBox(
                                           AnOwner(), "是否继续录入？", BoxStyle::InformationIcon));
                                     },
                                     AnswerText(BoxAnswer::Ok)},
                      UnscriptedCase{"OpenFileDialog",
                                     [] {
                                       return Dialogs::Current().ShowOpenFileDialog(
                                           AnOwner(), "是否继续录入？|*.txt");
                                     },
                                     QString()},
                      UnscriptedCase{"FolderBrowser",
                                     [] {
                                       return Dialogs::Current().BrowseForFolder(AnOwner(),
                                                                                 "是否继续录入？");
                                     },
                                     QString()}),
    [](const auto& info) { return std::string(info.param.what); });

// Scripted dialogs put back what was installed before them, not the real dialogs.
TEST(TestDefaultsTest, ScriptedDialogsLeaveTheFailingDefaultBehind) {
  {
    ScriptedDialogs outer;
    {
      ScriptedDialogs inner;
      inner.ExpectBox(BoxAnswer::Yes);
      EXPECT_EQ(Dialogs::Current().ShowMessageBox(AnOwner(), "内", BoxStyle::YesNo),
                BoxAnswer::Yes);
    }
    outer.ExpectBox(BoxAnswer::Yes);
    EXPECT_EQ(Dialogs::Current().ShowMessageBox(AnOwner(), "外", BoxStyle::YesNo), BoxAnswer::Yes);
    EXPECT_THAT(outer.Boxes(), ElementsAre(ScriptedDialogs::Box("外", BoxStyle::YesNo)));
  }
  ASSERT_NO_FATAL_FAILURE(AssertRealDialogsAreOutOfReach());
  EXPECT_NONFATAL_FAILURE(Dialogs::Current().ShowMessageBox(AnOwner(), "之后", BoxStyle::Plain),
                          "之后");
}

// An exit is recorded, ends no event loop, and fails the test unless the test takes it.
TEST(TestDefaultsTest, AnExitIsRecordedAndFailsTheTestUnlessTaken) {
  ExitProgram(3);
  EXPECT_THAT(TakeProgramExits(), ElementsAre(3));
  EXPECT_THAT(TakeProgramExits(), IsEmpty());

  ExitProgram(4);
  EXPECT_NONFATAL_FAILURE(CheckProgramExitsTaken(), "exit with code 4");
  EXPECT_THAT(TakeProgramExits(), IsEmpty());
}

TEST(TestDefaultsTest, FixedWorldFixesDateAddressAndExitAndPutsTheDefaultsBack) {
  SetCurrentDateTextSource({});
  SetLocalIpSource({});
  const std::string realDate = CurrentDateText();
  const std::string realIp = LocalIpAddress();
  {
    FixedWorld world;
    EXPECT_EQ(CurrentDateText(), FixedWorld::kDate);
    EXPECT_EQ(LocalIpAddress(), FixedWorld::kIp);
    world.date = "2030-01-02";
    world.ip = "10.9.8.7";
    EXPECT_EQ(CurrentDateText(), "2030-01-02");
    EXPECT_EQ(LocalIpAddress(), "10.9.8.7");
    ExitProgram(2);
    EXPECT_THAT(world.exitCodes, ElementsAre(2));
    EXPECT_THAT(TakeProgramExits(), IsEmpty());
  }
  EXPECT_EQ(CurrentDateText(), realDate);
  EXPECT_EQ(LocalIpAddress(), realIp);
  ExitProgram(5);
  EXPECT_THAT(TakeProgramExits(), ElementsAre(5));
}

}  // namespace
