// Tab and Shift+Tab pass through every list of the program to the next and the previous
// control, and only a click or a key that moves in the list makes one of its rows current.
// Each list is reached as the operator reaches it, in a whole signed-in run.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "accounts/AccountStore.h"
#include "accounts/AccountsWindow.h"
#include "archive/DepartmentsWindow.h"
#include "archive/EditRecordWindow.h"
#include "archive/MainWindow.h"
#include "archive/PersonnelDatabase.h"
#include "archive/SearchWindow.h"
#include "recycle/RecycleBinWindow.h"
#include "support/DatabaseRows.h"
#include "support/OperatorActions.h"
#include "support/SignedInFixture.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

namespace {

using Box = ScriptedDialogs::Box;

// Makes `window` the active window, as a click on it does, and returns it.
QWidget& Activate(QWidget& window) {
  // The click that opened the window may still have its activation of the main window
  // queued; it must not take the window's place afterwards.
  QCoreApplication::processEvents();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) throw std::runtime_error("window not active");
  return window;
}

template <typename T>
QWidget& Opened() {
  T* window = ShownWindow<T>();
  if (!window) throw std::runtime_error("the window did not open");
  return Activate(*window);
}

// Chooses a side-menu item of the main window; a false choice throws.
void SideMenu(MainWindow& main, int group, int item) {
  if (!ChooseSideMenuItem(main, group, item)) throw std::runtime_error("no side-menu item");
}

struct ListOnShow {
  const char* what;
  // Opens the list's window from the main window and returns it, active.
  std::function<QWidget&(MainWindow&)> open;
  const char* list;
  // The box the operator clicks before tabbing, ahead of the list in the Tab order with no
  // multi-line box between (Tab writes into one); nullptr: wherever the focus was left.
  const char* from = nullptr;
};

void PrintTo(const ListOnShow& list, std::ostream* out) { *out << list.what; }

class ListTabbingTest : public SignedInFixture {
 protected:
  // Every list has rows to choose from.
  void SetUp() override {
    AddPersons({MakePerson("张一"), MakePerson("张二"), MakePerson("张三"), MakePerson("李四"),
                MakePerson("王五")});
    {
      PersonnelDatabase database;
      ASSERT_TRUE(database.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
      for (const int64_t id : {4, 5}) {
        const PersonnelRecord person = *database.FindPerson(id);
        ASSERT_EQ(database.RecyclePerson(person, {person, "2024-01-01"}),
                  PersonnelDatabase::RecycleResult::Recycled);
      }
      for (const char* name : {"人事部", "财务部", "后勤部"}) {
        ASSERT_TRUE(database.InsertDepartment(name));
      }
      for (const char* subject : {"甲", "乙"}) {
        ASSERT_TRUE(database.AddLogEntry({"档案添加", "admin", "10.0.0.1", subject, "2024"}));
      }
    }
    {
      AccountStore accounts;
      ASSERT_TRUE(accounts.Open(folder / "zh.edb"));
      for (const char* account : {"clerk", "boss"}) {
        ASSERT_EQ(accounts.RegisterAccount(account, "pw"), AccountStore::Registration::Appended);
      }
    }
    StartAndSignIn();
    Activate(*main);
  }
};

class EveryListTest : public ListTabbingTest, public ::testing::WithParamInterface<ListOnShow> {};

TEST_P(EveryListTest, TabAndShiftTabPassThroughAndChooseNobodyWhileAnArrowChooses) {
  QWidget& window = GetParam().open(*main);
  auto& list = Control<QAbstractItemView>(window, GetParam().list);
  ASSERT_TRUE(WaitUntilComplete(*list.model()));
  ASSERT_GE(list.model()->rowCount(), 2);
  if (const char* from = GetParam().from) {
    QTest::mouseClick(&Control<QWidget>(window, from), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), &Control<QWidget>(window, from));
  }

  const TabPassage forwards = TabThrough(window, list);
  ASSERT_NE(forwards.after, nullptr) << "Tab never brought the focus into the list";
  EXPECT_NE(forwards.after, &list) << "Tab does not leave the list";
  EXPECT_FALSE(list.currentIndex().isValid()) << "row " << list.currentIndex().row();

  // Back from the control after the list, through it, to the control before it.
  const TabPassage backwards = TabThrough(window, list, /*backwards=*/true);
  EXPECT_EQ(backwards.before, forwards.after);
  EXPECT_EQ(backwards.after, forwards.before) << "Shift+Tab does not pass back through";
  EXPECT_FALSE(list.currentIndex().isValid()) << "row " << list.currentIndex().row();

  // In again: an arrow key chooses the top row.
  ASSERT_TRUE(TabInto(window, list));
  EXPECT_FALSE(list.currentIndex().isValid());
  QTest::keyClick(window.windowHandle(), Qt::Key_Down);
  EXPECT_EQ(list.currentIndex().row(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , EveryListTest,
    ::testing::Values(ListOnShow{"PersonList",
                                 [](MainWindow& main) -> QWidget& {
                                   SideMenu(main, 0, 0);  // 档案总揽
                                   return main;
                                 },
                                 "personList"},
                      ListOnShow{"LogList",
                                 [](MainWindow& main) -> QWidget& {
                                   SideMenu(main, 0, 1);  // 档案操作记录
                                   return main;
                                 },
                                 "logList"},
                      // The matches of a quick search come in the background, into the same list.
                      ListOnShow{"PersonListShowingAQuickSearch",
                                 [](MainWindow& main) -> QWidget& {
                                   SideMenu(main, 0, 0);
                                   Type(main, "组合框1", QStringLiteral("人事名"));
                                   Type(main, "编辑框13", QStringLiteral("张"));
                                   return main;
                                 },
                                 "personList"},
                      ListOnShow{"PersonListShowingTheSearchWindowsMatches",
                                 [](MainWindow& main) -> QWidget& {
                                   SideMenu(main, 0, 0);
                                   SideMenu(main, 2, 1);  // 人事名查询
                                   Type(Opened<SearchWindow>(), "编辑框1", QStringLiteral("张"));
                                   return Activate(main);
                                 },
                                 "personList"},
                      ListOnShow{"EditWindowList",
                                 [](MainWindow& main) -> QWidget& {
                                   SideMenu(main, 1, 2);  // 档案修改
                                   return Opened<EditRecordWindow>();
                                 },
                                 "超级列表框1", "编辑框2"},
                      ListOnShow{"DepartmentList",
                                 [](MainWindow& main) -> QWidget& {
                                   SideMenu(main, 1, 5);  // 部门管理
                                   return Opened<DepartmentsWindow>();
                                 },
                                 "超级列表框1", "编辑框1"},
                      ListOnShow{"RecycleList",
                                 [](MainWindow& main) -> QWidget& {
                                   SideMenu(main, 4, 0);  // 回收站
                                   return Opened<RecycleBinWindow>();
                                 },
                                 "recycleList", "编辑框2"},
                      ListOnShow{"AccountList",
                                 [](MainWindow& main) -> QWidget& {
                                   SideMenu(main, 0, 2);  // 帐户管理
                                   return Opened<AccountsWindow>();
                                 },
                                 "列表框1", "编辑框2"}),
    [](const auto& info) { return std::string(info.param.what); });

// The operator tabs from the tab bar through the person list and back, and then asks to
// recycle: nobody was chosen, so nobody goes.
TEST_F(ListTabbingTest, RecyclingAfterTabbingThroughThePersonListRecyclesNobody) {
  SideMenu(*main, 0, 0);
  auto& list = Control<QAbstractItemView>(*main, "personList");
  ASSERT_TRUE(WaitUntilComplete(*list.model()));
  const std::vector<TableRow> persons = TableRows("全局浏览");
  const std::vector<TableRow> bin = TableRows("回收站");
  const std::vector<TableRow> log = TableRows("操作记录");
  for (const bool backwards : {false, true}) {
    const QWidget* after = TabThrough(*main, list, backwards).after;
    EXPECT_TRUE(after && after != &list) << (backwards ? "Shift+Tab" : "Tab");
  }
  dialogs.ClearBoxes();
  // The operator would answer 是 to "确定要删除该人员档案？".
  dialogs.ExpectBox(BoxAnswer::Yes);

  SideMenu(*main, 1, 1);  // 档案删除

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"回收失败", BoxStyle::Plain}}));
  EXPECT_EQ(TableRows("全局浏览"), persons);
  EXPECT_EQ(TableRows("回收站"), bin);
  EXPECT_EQ(TableRows("操作记录"), log);
  EXPECT_EQ(ListColumn(list, 1), (std::vector<std::string>{"张一", "张二", "张三"}));
}

}  // namespace
