/*
 * Drives the departments window as an operator would, through MainWindowFixture. It seeds
 * departments and members in the database, opens the window from the main window's menus, clicks
 * list rows and radio marks, types into boxes, and submits while ScriptedDialogs answers each
 * message box. The checks cover layout, which boxes each mode enables, member counts of the
 * selected department, adding, renaming and deleting, and the permission switch read from
 * system.ini and its configuration file. They also cover how changes reach an open new-record
 * window. A box's answer must be queued with ExpectBox before the click that raises the box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "app/DepartmentPermissionsFile.h"
#include "app/SystemSettings.h"
#include "archive/DepartmentsWindow.h"
#include "archive/MainWindowFixture.h"
#include "archive/NewRecordWindow.h"
#include "platform/IniFile.h"
#include "platform/Skin.h"
#include "support/DrawnColours.h"
#include "support/QtPrinting.h"

namespace {

using Box = ScriptedDialogs::Box;
using Names = std::vector<std::string>;

// Expected message boxes as the (text, number) pairs that ScriptedDialogs records. These three
// failures are shared by several tests.
const Box kHasMembers{"该部门有成员，不能删除与更改", 64};
const Box kDeleteFailed{"清除失败，错误代码25", 16};
const Box kRenameFailed{"修改失败，错误代码24", 16};

class DepartmentsWindowTest : public MainWindowFixture {
 protected:
  // Inserts through a PersonnelDatabase of its own, opened on the fixture's database file.
  // Departments get ascending 编号 in the order given, and the window lists them in reverse.
  void AddDepartments(const Names& names) {
    PersonnelDatabase store;
    ASSERT_TRUE(store.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
    for (const std::string& name : names) ASSERT_TRUE(store.InsertDepartment(name));
  }

  // Persons who belong to the named departments, one per name.
  void AddMembers(const Names& departments) {
    std::vector<PersonnelRecord> persons;
    for (const std::string& department : departments) {
      // The person's name comes from the department, so each one is distinct. An empty department
      // name gives a person named "member of ".
      persons.push_back(MakePerson("member of " + department));
      persons.back()[PersonColumn::Department] = department;
    }
    AddToDatabase(persons);
  }

  // ChooseSideMenuItem(window, 1, 5) is one of the three entries that open this window. Throwing
  // stops a test that would otherwise dereference a null window.
  static DepartmentsWindow& OpenDepartments(const MainWindow& window) {
    EXPECT_TRUE(ChooseSideMenuItem(window, 1, 5));
    DepartmentsWindow* departments = ShownWindow<DepartmentsWindow>();
    if (!departments) throw std::runtime_error("no departments window");
    return *departments;
  }

  static QTreeView& List(const DepartmentsWindow& window) {
    return Control<QTreeView>(window, "超级列表框1");
  }
  // Column 1 holds 部门名; column 0, the 编号, is hidden, as the opening test checks.
  static Names Listed(const DepartmentsWindow& window) { return ListColumn(List(window), 1); }

  // Clicks the department in list row `row`, as the operator does.
  static void Select(const DepartmentsWindow& window, int row) {
    QTreeView& list = List(window);
    // The click lands at the centre of the row's visible column-1 cell. This way the selection
    // goes through the view's mouse handling rather than a direct change of the current index.
    const QRect place = list.visualRect(list.model()->index(row, 1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
  }

  // A click on the radio's mark: only the mark and its caption take clicks.
  static void ChooseMode(const DepartmentsWindow& window, const char* radio) {
    auto& mode = Control<QRadioButton>(window, radio);
    // At x = 6 and mid-height the click targets the mark at the radio's left edge.
    QTest::mouseClick(&mode, Qt::LeftButton, {}, QPoint(6, mode.height() / 2));
  }

  // Submits and answers the one box that follows.
  void Submit(const DepartmentsWindow& window, BoxAnswer answer = BoxAnswer::Ok) {
    // The answer is queued first because the box appears during the Click call and needs a
    // scripted answer waiting for it.
    dialogs.ExpectBox(answer);
    Click(window, "按钮1");
  }

  // 部门名 of every stored department, in table order.
  Names StoredDepartments() {
    Names names;
    // Reads through SecondConnection rather than the window's connection, so the check shows what
    // another connection sees in the database file.
    for (RecordSet rows = SecondConnection().Query("SELECT 部门名 FROM 部门 ORDER BY 编号");
         !rows.AtEnd(); rows.MoveNext()) {
      names.push_back(rows.TextAt(0));
    }
    return names;
  }
  Names StoredMemberships() {
    Names names;
    // The 所属部门 column of each 全局浏览 row is the department name that person carries.
    for (const Row& row : TableRows("全局浏览")) names.push_back(row.at("所属部门"));
    return names;
  }

  static bool Enabled(const DepartmentsWindow& window, const char* control) {
    return Control<QWidget>(window, control).isEnabled();
  }
};

// ---------------------------------------------------------------- opening

TEST_F(DepartmentsWindowTest, OpensWithItsControlsInPlaceAndTheDepartmentsBottomUp) {
  // Inserted in this order, these get 编号 1, 2, 3, and the list shows them last first: 人事, 财务, 销售.
  AddDepartments({"销售", "财务", "人事"});
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);

  EXPECT_EQ(departments.windowTitle(), "部门综合管理");
  // The exact size and control rectangles fix the layout in pixels.
  EXPECT_EQ(departments.size(), QSize(412, 164));
  EXPECT_FALSE(departments.isModal());
  const std::pair<const char*, QRect> places[] = {
      {"编辑框1", {80, 24, 128, 20}},      {"编辑框2", {80, 48, 128, 20}},
      {"编辑框4", {80, 72, 128, 20}},      {"编辑框5", {80, 96, 128, 20}},
      {"超级列表框1", {215, 22, 104, 98}}, {"按钮1", {344, 32, 48, 72}},
  };
  for (const auto& [control, place] : places) {
    EXPECT_EQ(Control<QWidget>(departments, control).geometry(), place) << control;
  }
  const std::pair<const char*, const char*> captions[] = {
      {"单选框1", "新建"},         {"单选框2", "修改"},       {"单选框3", "删除"},
      {"透明标签1", "新的部门："}, {"透明标签2", "部门名："}, {"透明标签5", "部门总人数："},
      {"透明标签4", "总部门数："},
  };
  for (const auto& [control, caption] : captions) {
    const QWidget& widget = Control<QWidget>(departments, control);
    // Buttons and radios expose their caption through text(); labels and other controls are read
    // through TextOf.
    const QString text = qobject_cast<const QAbstractButton*>(&widget)
                             ? static_cast<const QAbstractButton&>(widget).text()
                             : TextOf(departments, control);
    EXPECT_EQ(text, caption) << control;
  }
  // The submit button's caption stacks its characters with blank lines between them.
  EXPECT_EQ(Control<QPushButton>(departments, "按钮1").text(), "提\n\n交");

  QTreeView& list = List(departments);
  EXPECT_TRUE(list.isColumnHidden(0));
  EXPECT_EQ(list.model()->headerData(0, Qt::Horizontal).toString(), "编号");
  EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), "部门名");
  EXPECT_EQ(list.columnWidth(1), 100);
  EXPECT_EQ(Listed(departments), (Names{"人事", "财务", "销售"}));
  EXPECT_EQ(ListColumn(list, 0), (Names{"3", "2", "1"}));
}

// One way into the window: a name for the test output, and the action that opens the window from
// the main window.
struct Entry {
  const char* what;
  std::function<bool(const MainWindow&)> choose;
};

// Lets gtest print each parameter by its name in test output instead of as raw bytes.
void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.what; }

class DepartmentsWindowEntryTest : public DepartmentsWindowTest,
                                   public ::testing::WithParamInterface<Entry> {};

TEST_P(DepartmentsWindowEntryTest, EveryEntryOpensTheOneWindowInTheNewMode) {
  AddDepartments({"销售", "财务"});
  auto window = OpenWindow();
  // Every entry opens the window in the 单选框1 mode with only 编辑框1 editable. 编辑框5 shows the
  // department count of 2, and 编辑框4 is empty because no department is selected yet.
  ASSERT_TRUE(GetParam().choose(*window));
  DepartmentsWindow* departments = ShownWindow<DepartmentsWindow>();
  ASSERT_NE(departments, nullptr);
  EXPECT_TRUE(Control<QRadioButton>(*departments, "单选框1").isChecked());
  EXPECT_TRUE(Enabled(*departments, "编辑框1"));
  for (const char* box : {"编辑框2", "编辑框4", "编辑框5"}) {
    EXPECT_FALSE(Enabled(*departments, box)) << box;
  }
  EXPECT_TRUE(Enabled(*departments, "按钮1"));
  EXPECT_EQ(TextOf(*departments, "编辑框5"), "2");
  EXPECT_EQ(TextOf(*departments, "编辑框4"), "");

  // Choosing the entry a second time must bring back the same shown window, not create a second
  // child of the main window.
  ASSERT_TRUE(GetParam().choose(*window));
  EXPECT_EQ(ShownWindow<DepartmentsWindow>(), departments);
  EXPECT_EQ(window->findChildren<DepartmentsWindow*>().size(), 1);
}

// The empty first argument gives the cases no prefix, and the last lambda names each case by its
// `what`.
INSTANTIATE_TEST_SUITE_P(, DepartmentsWindowEntryTest,
                         ::testing::Values(Entry{"NewDepartmentMenu",
                                                 [](const MainWindow& window) {
                                                   return ChooseMenuItem(window,
                                                                         "newDepartmentAction");
                                                 }},
                                           Entry{"ModifyDepartmentMenu",
                                                 [](const MainWindow& window) {
                                                   return ChooseMenuItem(window,
                                                                         "modifyDepartmentAction");
                                                 }},
                                           Entry{"SideMenu",
                                                 [](const MainWindow& window) {
                                                   return ChooseSideMenuItem(window, 1, 5);
                                                 }}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DepartmentsWindowTest, EachModeEnablesItsBoxes) {
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);
  auto enabled = [&] {
    std::vector<bool> states;
    for (const char* box : {"编辑框1", "编辑框2", "编辑框4", "编辑框5"}) {
      states.push_back(Enabled(departments, box));
    }
    return states;
  };
  // Each mode enables at most one box. 单选框2 enables 编辑框2, 单选框3 enables none, and 单选框1 enables
  // 编辑框1. 编辑框4 and 编辑框5 stay disabled in every mode.
  ChooseMode(departments, "单选框2");
  EXPECT_TRUE(Control<QRadioButton>(departments, "单选框2").isChecked());
  EXPECT_EQ(enabled(), (std::vector<bool>{false, true, false, false}));
  ChooseMode(departments, "单选框3");
  EXPECT_TRUE(Control<QRadioButton>(departments, "单选框3").isChecked());
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, false}));
  ChooseMode(departments, "单选框1");
  EXPECT_TRUE(Control<QRadioButton>(departments, "单选框1").isChecked());
  EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
}

// ---------------------------------------------------------------- selecting and counting

TEST_F(DepartmentsWindowTest, ASelectedDepartmentShowsItsNameAndEveryPersonWhoCarriesIt) {
  // "销售" is stored twice and one name holds a quote. Members are counted by name, so both 销售 rows
  // count 2. The members of "销售部" and of the empty name count toward no listed department.
  AddDepartments({"销售", "财务", "销售", "O'Neil"});
  AddMembers({"销售", "财务", "销售", "销售部", "O'Neil", ""});
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);
  ASSERT_EQ(Listed(departments), (Names{"O'Neil", "销售", "财务", "销售"}));

  // Rows in list order, newest first: 0 is O'Neil, 1 and 3 are the two 销售, and 2 is 财务.
  const std::pair<int, std::pair<const char*, const char*>> rows[] = {
      {1, {"销售", "2"}}, {2, {"财务", "1"}}, {3, {"销售", "2"}}, {0, {"O'Neil", "1"}}};
  for (const auto& [row, shown] : rows) {
    Select(departments, row);
    EXPECT_EQ(TextOf(departments, "编辑框2"), shown.first) << row;
    EXPECT_EQ(TextOf(departments, "编辑框4"), shown.second) << row;
  }
}

// A control character in a department's name shows visibly in the list and the name box,
// while the count goes by the name as stored.
TEST_F(DepartmentsWindowTest, AControlCharacterInANameShowsVisiblyAndStillCountsTheMembers) {
  // The literal is 10 bytes including the NUL. The length argument keeps the whole name; without
  // it the string would stop at 销售.
  const std::string stored("销售\0部", 10);
  AddDepartments({stored, "销售"});
  AddMembers({stored, stored, "销售"});
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);
  // U+2400 is the visible symbol shown for NUL. The stored name was inserted first, so it lists
  // last.
  ASSERT_EQ(Listed(departments), (Names{"销售", "销售\u2400部"}));
  Select(departments, 1);
  EXPECT_EQ(TextOf(departments, "编辑框2"), QStringLiteral("销售\u2400部"));
  // The count matches the two members stored with the NUL in place, not the text the box shows.
  EXPECT_EQ(TextOf(departments, "编辑框4"), "2");
  Select(departments, 0);
  EXPECT_EQ(TextOf(departments, "编辑框4"), "1");
}

// The boxes that a mode disables only show the selection and the counts: their text
// reads clearly, and even empty they look unlike the box that takes typing, with the skin
// on and off.
TEST_F(DepartmentsWindowTest, DisabledBoxesReadClearlyAndLookUnlikeTheBoxThatTakesTyping) {
  AddDepartments({"销售", "财务"});
  AddMembers({"销售"});
  // The same checks run twice. The skin applied in the second round works through the application
  // style sheet, which the reset after the loop clears.
  for (const bool skin : {false, true}) {
    SCOPED_TRACE(skin ? "skin on" : "skin off");
    if (skin) ApplySkin();
    auto window = OpenWindow();
    DepartmentsWindow& departments = OpenDepartments(*window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&departments));
    ASSERT_TRUE(Enabled(departments, "编辑框1"));
    // Colours are taken as actually drawn after the window is exposed, so the skin and any style
    // sheet are included.
    const QColor enabledBox = DrawnColoursOf(Control<QWidget>(departments, "编辑框1")).background;
    ASSERT_EQ(TextOf(departments, "编辑框2"), "");
    EXPECT_NE(DrawnColoursOf(Control<QWidget>(departments, "编辑框2")).background, enabledBox)
        << "the empty 编辑框2";

    Select(departments, 1);
    for (const char* box : {"编辑框2", "编辑框4", "编辑框5"}) {
      SCOPED_TRACE(box);
      ASSERT_FALSE(Enabled(departments, box));
      ASSERT_NE(TextOf(departments, box), "");
      const DrawnBoxColours drawn = DrawnColoursOf(Control<QWidget>(departments, box));
      // The test requires at least a 4.5 contrast ratio between drawn text and background; the
      // message prints both colours when it fails.
      EXPECT_GE(ContrastRatio(drawn.text, drawn.background), 4.5)
          << drawn.text.name().toStdString() << " on " << drawn.background.name().toStdString();
      EXPECT_NE(drawn.background, enabledBox);
    }
    // Closed so that the next round starts with no departments window shown.
    departments.close();
  }
  // Clears the skin's application-wide style sheet so that later tests draw unskinned.
  qApp->setStyleSheet(QString());
}

// ---------------------------------------------------------------- new

TEST_F(DepartmentsWindowTest, AddsAnyNameWhateverTheAnswerAndKeepsTheOpeningCount) {
  // 编辑框5 holds the department count taken at opening. It reads 1 here and still reads 1 after
  // three adds.
  AddDepartments({"销售"});
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);

  // The answer to the success box does not decide whether the name is stored: Yes and No both add
  // it. A duplicate name and an empty name are both accepted.
  for (const auto& [name, answer] :
       {std::pair{"O'Neil部", BoxAnswer::Yes}, {"销售", BoxAnswer::No}, {"", BoxAnswer::Yes}}) {
    Type(departments, "编辑框1", name);
    Submit(departments, answer);
    EXPECT_EQ(TextOf(departments, "编辑框1"), "") << name;
    // A new department lists at the top because the list runs from the highest 编号 down.
    EXPECT_EQ(Listed(departments).front(), name);
  }
  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>(3, Box{"新建成功,是否记录新建？", 36}));
  EXPECT_EQ(StoredDepartments(), (Names{"销售", "O'Neil部", "销售", ""}));
  EXPECT_EQ(Listed(departments), (Names{"", "销售", "O'Neil部", "销售"}));
  EXPECT_EQ(TextOf(departments, "编辑框5"), "1");

  // A name longer than the column takes is refused; the typed name stays.
  dialogs.ClearBoxes();
  const QString tooLong(51, QChar(u'部'));
  // After the refusal, 编辑框1 still holds the typed text, unlike after a success, which clears it.
  // The stored count stays at 4.
  Type(departments, "编辑框1", tooLong);
  Submit(departments);
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"新建失败，错误代码23", 16}}));
  EXPECT_EQ(TextOf(departments, "编辑框1"), tooLong);
  EXPECT_EQ(StoredDepartments().size(), 4u);
}

// ---------------------------------------------------------------- rename

TEST_F(DepartmentsWindowTest, RenamesTheSelectedDepartmentAndLeavesItsMembersAsTheyWere) {
  AddDepartments({"销售", "财务"});
  AddMembers({"财务"});
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);
  ChooseMode(departments, "单选框2");

  // Nothing current: nothing to rename.
  Type(departments, "编辑框2", "无");
  // With no row selected, a rename submit reports failure and stores nothing.
  Submit(departments);
  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{kRenameFailed});
  EXPECT_EQ(StoredDepartments(), (Names{"销售", "财务"}));

  Select(departments, 0);
  ASSERT_EQ(TextOf(departments, "编辑框2"), "财务");
  // The quote in the new name must be stored exactly as typed. The renamed 财务 keeps 编号 2, the
  // highest, so it lists first.
  Type(departments, "编辑框2", "财务'部");
  Submit(departments);
  EXPECT_EQ(dialogs.Boxes().back(), (Box{"修改成功,请手动修改该部门成员信息档案下的部门名", 64}));
  EXPECT_EQ(StoredDepartments(), (Names{"销售", "财务'部"}));
  EXPECT_EQ(Listed(departments), (Names{"财务'部", "销售"}));
  // The person who carried 财务 keeps that name; the success box leaves member records to the
  // operator.
  EXPECT_EQ(StoredMemberships(), Names{"财务"});

  dialogs.ClearBoxes();
  Select(departments, 1);
  // Row 1 is now 销售. A 51-character name fails with the same box as submitting with nothing
  // selected.
  Type(departments, "编辑框2", QString(51, QChar(u'部')));
  Submit(departments);
  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{kRenameFailed});
  EXPECT_EQ(StoredDepartments(), (Names{"销售", "财务'部"}));
}

// ---------------------------------------------------------------- delete

TEST_F(DepartmentsWindowTest, DeletesOnlyADepartmentThatNobodyCarries) {
  // Listed newest first: row 0 is 空, row 1 is 财务, row 2 is 销售.
  AddDepartments({"销售", "财务", "空"});
  AddMembers({"销售"});
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);
  ChooseMode(departments, "单选框3");

  // Nothing current: nothing to delete.
  Submit(departments);
  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{kDeleteFailed});

  dialogs.ClearBoxes();
  // Row 2 is 销售, and its one member blocks the delete.
  Select(departments, 2);
  ASSERT_EQ(TextOf(departments, "编辑框4"), "1");
  Submit(departments);
  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{kHasMembers});
  EXPECT_EQ(StoredDepartments(), (Names{"销售", "财务", "空"}));

  dialogs.ClearBoxes();
  Select(departments, 0);
  ASSERT_EQ(TextOf(departments, "编辑框4"), "0");
  Submit(departments);
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{"清除成功", 64}}));
  EXPECT_EQ(StoredDepartments(), (Names{"销售", "财务"}));
  EXPECT_EQ(Listed(departments), (Names{"财务", "销售"}));
  EXPECT_EQ(TextOf(departments, "编辑框5"), "3") << "the count of the opening stays";
}

// The head count was 0 when the department was selected; a person joined since.
TEST_F(DepartmentsWindowTest, ADeleteCountsTheMembersAfreshAtTheMomentOfSubmit) {
  AddDepartments({"财务"});
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);
  Select(departments, 0);
  ASSERT_EQ(TextOf(departments, "编辑框4"), "0");
  PersonnelRecord joined = MakePerson("新人");
  joined[PersonColumn::Department] = "财务";
  // Inserted through the fixture's own database connection after the window had counted 0 members.
  ASSERT_TRUE(database.InsertPerson(joined));

  ChooseMode(departments, "单选框3");
  Submit(departments);
  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{kHasMembers});
  // The submit recounts the members and also refreshes 编辑框4 with the new count.
  EXPECT_EQ(TextOf(departments, "编辑框4"), "1");
  EXPECT_EQ(StoredDepartments(), Names{"财务"});
}

// Members keep the old name after a rename. The renamed department therefore counts no members and
// can be deleted.
TEST_F(DepartmentsWindowTest, ARenamedDepartmentCountsNoMembersAndCanThenBeDeleted) {
  AddDepartments({"旧名"});
  AddMembers({"旧名", "旧名"});
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);
  Select(departments, 0);
  ASSERT_EQ(TextOf(departments, "编辑框4"), "2");

  ChooseMode(departments, "单选框2");
  Type(departments, "编辑框2", "新名");
  Submit(departments);
  ChooseMode(departments, "单选框3");
  // Selecting the row again after the rename reads the new name and recounts its members.
  Select(departments, 0);
  EXPECT_EQ(TextOf(departments, "编辑框2"), "新名");
  EXPECT_EQ(TextOf(departments, "编辑框4"), "0");
  Submit(departments);

  EXPECT_EQ(dialogs.Boxes().back(), (Box{"清除成功", 64}));
  EXPECT_EQ(StoredDepartments(), Names{});
  EXPECT_EQ(StoredMemberships(), (Names{"旧名", "旧名"}));
}

// ---------------------------------------------------------------- permissions

struct PermissionCase {
  const char* what;
  std::string switchValue;  // DepartmentPermissions in system.ini
  std::vector<std::pair<const char*, const char*>> configuration;  // none: no file
  std::array<const char*, 3> captions;                             // of 单选框1..3
  // Expected enabled states: modesEnabled follows 单选框1..3, newNameEnabled is 编辑框1, and
  // submitEnabled is 按钮1.
  std::array<bool, 3> modesEnabled;
  bool newNameEnabled;
  bool submitEnabled;
};

void PrintTo(const PermissionCase& permission, std::ostream* out) { *out << permission.what; }

class DepartmentPermissionsTest : public DepartmentsWindowTest,
                                  public ::testing::WithParamInterface<PermissionCase> {};

TEST_P(DepartmentPermissionsTest, TheSwitchAppliesTheConfigurationFile) {
  const PermissionCase& permission = GetParam();
  // The switch is written under the system section of system.ini. The permissions file is written
  // only for cases that list entries.
  ASSERT_TRUE(WriteIniValue(SystemSettings::PathIn(folder.Path()), "system",
                            SystemSettings::kDepartmentPermissions, permission.switchValue));
  for (const auto& [key, value] : permission.configuration) {
    ASSERT_TRUE(WriteIniValue(DepartmentPermissionsFile::PathIn(folder.Path()), "configuration",
                              key, value));
  }
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);
  const char* modes[] = {"单选框1", "单选框2", "单选框3"};
  for (int mode = 0; mode < 3; ++mode) {
    auto& radio = Control<QRadioButton>(departments, modes[mode]);
    EXPECT_EQ(radio.text(), permission.captions[mode]) << modes[mode];
    EXPECT_EQ(radio.isEnabled(), permission.modesEnabled[mode]) << modes[mode];
  }
  EXPECT_EQ(Enabled(departments, "编辑框1"), permission.newNameEnabled);
  EXPECT_EQ(Enabled(departments, "按钮1"), permission.submitEnabled);
}

// With the switch at "假", each right enables its radio only when it is granted. The trailing space
// in "真 " leaves that right ungranted, and 按钮1 stays disabled even when every right is granted.
// With no file, every mode is disabled and its caption is marked as forbidden.
INSTANTIATE_TEST_SUITE_P(
    , DepartmentPermissionsTest,
    ::testing::Values(
        PermissionCase{"OffWithoutFile",
                       "假",
                       {},
                       {"新建(已禁止)", "修改(已禁止)", "删除(已禁止)"},
                       {false, false, false},
                       false,
                       false},
        PermissionCase{"OffWithSomeRights",
                       "假",
                       {{"允许新建部门", "真"}, {"允许修改部门名", "假"}, {"允许删除部门", "真 "}},
                       {"新建", "修改(已禁止)", "删除(已禁止)"},
                       {true, false, false},
                       true,
                       false},
        PermissionCase{"OffWithEveryRight",
                       "假",
                       {{"允许新建部门", "真"}, {"允许修改部门名", "真"}, {"允许删除部门", "真"}},
                       {"新建", "修改", "删除"},
                       {true, true, true},
                       true,
                       false},
        // Any other switch value leaves the file unread.
        PermissionCase{"Empty",
                       "",
                       {{"允许新建部门", "假"}, {"允许修改部门名", "假"}, {"允许删除部门", "假"}},
                       {"新建", "修改", "删除"},
                       {true, true, true},
                       true,
                       true},
        PermissionCase{"On",
                       "真",
                       {{"允许新建部门", "假"}},
                       {"新建", "修改", "删除"},
                       {true, true, true},
                       true,
                       true}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- the new-record window

// While the new-record window is open the operator cannot reach the departments window
// (the new-record window is modal), but a change made there all the same reaches the
// department choices at once, keeping what the department box shows.
TEST_F(DepartmentsWindowTest, ChangesReachAnOpenNewRecordWindowsDepartmentChoices) {
  // The new-record window opens modally from a menu item, so the checks run from a zero-delay
  // timer that fires inside its event loop. reject() ends that loop and returns control here.
  AddDepartments({"销售", "财务"});
  auto window = OpenWindow();
  DepartmentsWindow& departments = OpenDepartments(*window);
  std::vector<QStringList> choices;
  QString shown;
  QTimer::singleShot(0, [&] {
    auto* record = qobject_cast<NewRecordWindow*>(QApplication::activeModalWidget());
    if (!record) {
      ADD_FAILURE() << "no new-record window";
      return;
    }
    // The combo box named 岗位 holds the department choices.
    auto& box = Control<QComboBox>(*record, "岗位");
    auto readChoices = [&] {
      QStringList texts;
      for (int i = 0; i < box.count(); ++i) texts << box.itemText(i);
      choices.push_back(texts);
    };
    readChoices();
    // Text typed into the editable combo must survive the choice list being rebuilt.
    box.setEditText("自填");
    Type(departments, "编辑框1", "研发");
    dialogs.ExpectBox(BoxAnswer::Yes);
    // QPushButton::click() acts on the button directly, so the modal window does not block it the
    // way it blocks mouse input.
    Control<QPushButton>(departments, "按钮1").click();
    readChoices();
    // Row 1 is 财务 because the newly added 研发 now heads the list.
    Select(departments, 1);  // 财务
    ChooseMode(departments, "单选框3");
    // The delete's result box takes the default answer.
    dialogs.ExpectBox();
    Control<QPushButton>(departments, "按钮1").click();
    readChoices();
    shown = box.currentText();
    record->reject();
  });
  // ChooseMenuItem returns only after the timer's work has rejected the modal window.
  ASSERT_TRUE(ChooseMenuItem(*window, "newRecordAction"));

  EXPECT_EQ(StoredDepartments(), (Names{"销售", "研发"}));
  // One snapshot of the choices after opening, one after the add, and one after the delete.
  EXPECT_EQ(choices, (std::vector<QStringList>{
                         {"销售", "财务"}, {"销售", "财务", "研发"}, {"销售", "研发"}}));
  EXPECT_EQ(shown, "自填");
}

}  // namespace
