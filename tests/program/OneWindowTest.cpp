// The windows beside the main window that exist once: asking again brings the open one
// to the front, and a window the operator closed is gone at once, even before it is
// deleted.
#include <QCoreApplication>
#include <QEvent>

#include "archive/DepartmentsWindow.h"
#include "archive/EditRecordWindow.h"
#include "archive/SearchWindow.h"
#include "archive/StatisticsWindow.h"
#include "maintenance/GeneralSettingsWindow.h"
#include "maintenance/ProgramRunFixture.h"
#include "recycle/RecycleBinWindow.h"

namespace {

template <typename T>
std::vector<QWidget*> ShownWindows() {
  std::vector<QWidget*> shown;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<T*>(widget) && widget->isVisible()) shown.push_back(widget);
  }
  return shown;
}

struct OneWindowCase {
  const char* action;
  std::vector<QWidget*> (*shown)();
};

void PrintTo(const OneWindowCase& c, std::ostream* out) { *out << c.action; }

const OneWindowCase kCases[] = {
    {"editRecordAction", &ShownWindows<EditRecordWindow>},
    {"recordSearchAction", &ShownWindows<SearchWindow>},
    {"statisticsAction", &ShownWindows<StatisticsWindow>},
    {"newDepartmentAction", &ShownWindows<DepartmentsWindow>},
    {"recycleBinAction", &ShownWindows<RecycleBinWindow>},
    {"generalSettingsAction", &ShownWindows<GeneralSettingsWindow>},
};

class OneWindowTest : public ProgramRunFixture,
                      public ::testing::WithParamInterface<OneWindowCase> {};

TEST_P(OneWindowTest, AskingAgainBringsTheOpenOneForwardAndAClosedOneIsGoneAtOnce) {
  MainWindow& main = StartAndSignIn();
  const OneWindowCase& c = GetParam();
  ASSERT_TRUE(ChooseMenuItem(main, c.action));
  ASSERT_EQ(c.shown().size(), 1u);
  QPointer<QWidget> first = c.shown()[0];

  // Minimized and asked for again: the same window, before the others.
  first->setWindowState(Qt::WindowMinimized);
  ASSERT_TRUE(ChooseMenuItem(main, c.action));
  EXPECT_EQ(c.shown(), std::vector<QWidget*>{first.data()});
  EXPECT_FALSE(first->isMinimized());

  // Closed, and asked for again before the closed one is deleted: a fresh window that
  // stays once the closed one is gone.
  first->close();
  ASSERT_TRUE(ChooseMenuItem(main, c.action));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull()) << "the closed window is deleted";
  const std::vector<QWidget*> shown = c.shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0], first.data());

  shown[0]->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(c.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, OneWindowTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.action); });

}  // namespace
