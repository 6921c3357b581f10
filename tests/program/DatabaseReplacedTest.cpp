// Windows that read records before the database file was rebuilt ("重建档案库") or emptied
// ("清空数据库"), and rows that another program changed while a window showed them: no
// window acts on a record it read before.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include "archive/DepartmentsWindow.h"
#include "archive/EditRecordWindow.h"
#include "maintenance/DatabaseSettingsWindow.h"
#include "platform/IniFile.h"
#include "recycle/RecycleBinFixture.h"

namespace {

using Box = ScriptedDialogs::Box;

enum class Replacement { Rebuild, Clear };

void PrintTo(Replacement how, std::ostream* out) {
  *out << (how == Replacement::Rebuild ? "重建档案库" : "清空数据库");
}

const Box kRestoreFailedOfNobody{"‘’还原失败，错误代码22", BoxStyle::ErrorIcon};
const Box kAskPurge{"是否删除？删除后不可恢复！", BoxStyle::InformationIcon | BoxStyle::YesNo};
const Box kPurgeFailed{"操作失败,清除时请选择一项被删除资料，错误代码019", BoxStyle::Plain};
const Box kConfirmRecycle{"确定要删除该人员档案？", BoxStyle::QuestionIcon | BoxStyle::YesNo};
const Box kRecycleFailed{"回收失败", BoxStyle::Plain};
const Box kRecordGone{"操作记录失败...，错误代码06", BoxStyle::ErrorIcon};
const Box kSaveFailed{"操作失败,请选择档案，错误代码017", BoxStyle::ErrorIcon};

// The boxes and pictures of `area` that still show something.
std::vector<std::string> FilledControls(const QWidget& area) {
  std::vector<std::string> filled;
  for (const QLineEdit* box : area.findChildren<QLineEdit*>()) {
    if (!box->text().isEmpty()) filled.push_back(box->objectName().toStdString());
  }
  for (const QPlainTextEdit* box : area.findChildren<QPlainTextEdit*>()) {
    if (!box->toPlainText().isEmpty()) filled.push_back(box->objectName().toStdString());
  }
  for (const QLabel* picture : area.findChildren<QLabel*>()) {
    if (!picture->pixmap().isNull()) filled.push_back(picture->objectName().toStdString());
  }
  return filled;
}

class DatabaseReplacedTest : public RecycleBinFixture {
 protected:
  // Writes a row numbered `id` into `table` as another program would, on a connection of
  // its own: the fixture's second connection would stay on a file that a rebuild replaced.
  void WriteRow(const std::string& table, const PersonnelRecord& person, int64_t id) {
    std::string columns = "编号";
    std::string places = "?";
    std::vector<SqlValue> values = {id};
    for (int column = 0; column < kPersonColumnCount; ++column) {
      columns += std::string(", ") + kPersonColumns[column].name;
      places += ", ?";
      values.emplace_back(person.values[column]);
    }
    if (table == "回收站") {
      columns += ", 回收时间";
      places += ", ?";
      values.emplace_back(std::string("2026-03-01"));
    }
    Database other;
    ASSERT_TRUE(other.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
    ASSERT_TRUE(
        other.Execute("INSERT INTO " + table + " (" + columns + ") VALUES (" + places + ")", values)
            .ok);
  }

  void Replace(Replacement how) {
    if (how == Replacement::Rebuild) {
      RebuildFromMenu();
    } else {
      ClearFromMenu();
    }
  }

  // 系统设置 → 数据库设置 → "重建档案库", clicked until its bar is full.
  void RebuildFromMenu() {
    dialogs.ExpectBox();  // "已完成数据库重建"
    bool rebuilt = false;
    QTimer::singleShot(0, [&] {
      auto* window = qobject_cast<DatabaseSettingsWindow*>(QApplication::activeModalWidget());
      if (!window) return;
      for (int click = 0; click < 100; ++click) Click(*window, "按钮1");
      rebuilt = true;
      window->close();
    });
    ASSERT_TRUE(ChooseMenuItem(*main, "databaseSettingsAction"));
    ASSERT_TRUE(rebuilt);
  }

  // 系统设置 → "清空数据库", answered Yes.
  void ClearFromMenu() {
    dialogs.ExpectBox(BoxAnswer::Yes);
    dialogs.ExpectBox();  // "数据库已经格式化"
    ASSERT_TRUE(ChooseMenuItem(*main, "clearDatabaseAction"));
  }

  // "查看完整档案" for the person on `row` of the person list: page "完整模式".
  void ShowOnCard(int row) {
    QAbstractItemView& persons = MainList(*main, "personList");
    persons.setCurrentIndex(persons.model()->index(row, 1));
    ASSERT_TRUE(ChooseMenuItem(*main, "showFullRecordAction"));
  }

  // "档案修改" from the menu, with the person on `row` chosen.
  EditRecordWindow& EditPerson(int row) {
    EXPECT_TRUE(ChooseMenuItem(*main, "editRecordAction"));
    auto* window = ShownWindow<EditRecordWindow>();
    if (!window) throw std::runtime_error("the edit window did not open");
    ClickRow(Control<QTreeView>(*window, "超级列表框1"), row);
    return *window;
  }

  // Writes department `id` as another program would, on a connection of its own.
  void WriteDepartment(int64_t id, const std::string& name) {
    Database other;
    ASSERT_TRUE(other.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
    ASSERT_TRUE(other.Execute("INSERT INTO 部门 (编号, 部门名) VALUES (?, ?)", {id, name}).ok);
  }

  // 部门名 of every stored department in table order, read on a connection of its own.
  std::vector<std::string> StoredDepartments() {
    Database other;
    EXPECT_TRUE(other.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
    std::vector<std::string> names;
    for (RecordSet rows = other.Query("SELECT 部门名 FROM 部门 ORDER BY 编号"); !rows.AtEnd();
         rows.MoveNext()) {
      names.push_back(rows.TextAt(0));
    }
    return names;
  }

  // Side menu "部门管理", the department on list row `row` clicked, then the radio `mode`
  // clicked on its mark.
  DepartmentsWindow& ChooseDepartment(int row, const char* mode) {
    EXPECT_TRUE(ChooseSideMenuItem(*main, 1, 5));
    auto* window = ShownWindow<DepartmentsWindow>();
    if (!window) throw std::runtime_error("the departments window did not open");
    ClickRow(Control<QTreeView>(*window, "超级列表框1"), row);
    auto& radio = Control<QRadioButton>(*window, mode);
    QTest::mouseClick(&radio, Qt::LeftButton, {}, QPoint(6, radio.height() / 2));
    return *window;
  }

  // What another program does to row 1 of `table` while a window shows it.
  void ChangeRemarksOfRowOne(const std::string& table) {
    ASSERT_TRUE(
        SecondConnection().Execute("UPDATE " + table + " SET 备注 = '另改' WHERE 编号 = 1").ok);
  }
};

class DatabaseReplacedForgetTest : public DatabaseReplacedTest,
                                   public ::testing::WithParamInterface<Replacement> {};

TEST_P(DatabaseReplacedForgetTest, TheBinTheCardAndTheEditWindowLetGoOfWhatTheyRead) {
  AddPersons({WithPhotos(MakePerson("旧甲"))});
  WriteRow("回收站", WithPhotos(MakePerson("旧乙")), 1);
  SignIn();
  ShowOnCard(0);
  ASSERT_EQ(TextOf(*main, "cardNameBox"), "旧甲");
  ASSERT_TRUE(ShowsPicture(*main, "cardHeadPhoto"));
  EditRecordWindow& edit = EditPerson(0);
  ASSERT_EQ(TextOf(edit, "姓名显示标签"), "旧甲");
  RecycleBinWindow& bin = OpenRecycleBin();
  ChooseRow(bin, 0);
  ASSERT_EQ(TextOf(bin, "人事名_编辑框"), "旧乙");

  Replace(GetParam());

  EXPECT_EQ(RecycleList(bin).model()->rowCount(), 0);
  EXPECT_EQ(FilledControls(bin), std::vector<std::string>{});
  EXPECT_EQ(FilledControls(Control<QWidget>(*main, "recordCard")), std::vector<std::string>{});
  EXPECT_EQ(TextOf(*main, "操作人"), "");
  EXPECT_EQ(TextOf(*main, "IP标签"), "");
  EXPECT_EQ(Control<QTreeView>(edit, "超级列表框1").model()->rowCount(), 0);
  EXPECT_EQ(FilledControls(edit), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(, DatabaseReplacedForgetTest,
                         ::testing::Values(Replacement::Rebuild, Replacement::Clear),
                         [](const auto& info) {
                           return info.param == Replacement::Rebuild ? "Rebuilt" : "Emptied";
                         });

// The rebuild writes the new file with the password of system.ini, which was changed
// since the program opened the database with the one before: the program cannot open it,
// and says so as it says a failed rebuild, with the lists emptied of the old file's rows.
TEST_F(DatabaseReplacedTest, ARebuiltFileThatDoesNotOpenIsReportedAsAFailedRebuild) {
  AddPersons({MakePerson("旧甲")});
  SignIn();
  ASSERT_EQ(ListColumn(MainList(*main, "personList"), 1), std::vector<std::string>{"旧甲"});
  ASSERT_TRUE(WriteIniValue(folder / "date/system.ini", "system", "DatabasePassword", "另一个"));

  RebuildFromMenu();

  EXPECT_EQ(dialogs.Boxes().back(), (Box{"重建失败", BoxStyle::ErrorIcon}));
  EXPECT_FALSE(stores.database.IsOpen());
  EXPECT_EQ(ListColumn(MainList(*main, "personList"), 1), std::vector<std::string>{});
  EXPECT_EQ(ListColumn(MainList(*main, "logList"), 1), std::vector<std::string>{});
  Database rebuilt;
  EXPECT_TRUE(rebuilt.Open(DatabaseFile(), "另一个"));
}

// After the rebuild, 编号 1 of the new file belongs to 新丙.
TEST_F(DatabaseReplacedTest, AfterARebuildTheBinRestoresNothingOfTheReplacedFile) {
  WriteRow("回收站", MakePerson("旧乙"), 1);
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  ChooseRow(bin, 0);
  RebuildFromMenu();
  WriteRow("回收站", MakePerson("新丙"), 1);
  dialogs.ExpectBox();

  Choose(bin, "restoreRecycledAction");

  EXPECT_EQ(dialogs.Boxes().back(), kRestoreFailedOfNobody);
  const Tables tables = ReadTables();
  EXPECT_TRUE(tables.persons.empty());
  ASSERT_EQ(tables.recycleBin.size(), 1u);
  EXPECT_EQ(tables.recycleBin[0].at("人事名"), "新丙");
  EXPECT_TRUE(tables.log.empty());
}

TEST_F(DatabaseReplacedTest, AfterARebuildAChosenBinRowOfTheReplacedFilePurgesNothing) {
  WriteRow("回收站", MakePerson("旧乙"), 1);
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  ChooseRow(bin, 0);
  RebuildFromMenu();
  WriteRow("回收站", MakePerson("新丙"), 1);
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();

  Choose(bin, "purgeRecycledAction");

  EXPECT_EQ(std::vector<Box>(dialogs.Boxes().end() - 2, dialogs.Boxes().end()),
            (std::vector<Box>{kAskPurge, kPurgeFailed}));
  const Tables tables = ReadTables();
  ASSERT_EQ(tables.recycleBin.size(), 1u);
  EXPECT_EQ(tables.recycleBin[0].at("人事名"), "新丙");
  EXPECT_TRUE(tables.log.empty());
}

TEST_F(DatabaseReplacedTest, AfterARebuildTheCardRecyclesNobody) {
  AddPersons({MakePerson("旧甲")});
  SignIn();
  ShowOnCard(0);
  RebuildFromMenu();
  WriteRow("全局浏览", MakePerson("新丙"), 1);
  dialogs.ExpectBox();

  ASSERT_TRUE(ChooseMenuItem(*main, "recycleRecordAction"));

  EXPECT_EQ(dialogs.Boxes().back(), kRecycleFailed);
  const Tables tables = ReadTables();
  EXPECT_EQ(tables.persons, std::vector<Row>{PersonRow("1", MakePerson("新丙"))});
  EXPECT_TRUE(tables.recycleBin.empty());
  EXPECT_TRUE(tables.log.empty());
}

TEST_F(DatabaseReplacedTest, AfterARebuildTheEditWindowSavesOverNobody) {
  AddPersons({MakePerson("旧甲")});
  SignIn();
  EditRecordWindow& edit = EditPerson(0);
  RebuildFromMenu();
  WriteRow("全局浏览", MakePerson("新丙"), 1);
  dialogs.ExpectBox();

  Click(edit, "按钮1");

  EXPECT_EQ(dialogs.Boxes().back(), kSaveFailed);
  const Tables tables = ReadTables();
  EXPECT_EQ(tables.persons, std::vector<Row>{PersonRow("1", MakePerson("新丙"))});
  EXPECT_TRUE(tables.log.empty());
}

// What the departments window submits on the chosen department, and the box it answers
// when that department is not there as listed.
struct DepartmentAction {
  const char* what;
  const char* mode;  // the radio of the mode
  Box failed;
};

void PrintTo(const DepartmentAction& action, std::ostream* out) { *out << action.what; }

const DepartmentAction kDepartmentActions[] = {
    {"Rename", "单选框2", {"修改失败，错误代码24", BoxStyle::ErrorIcon}},
    {"Delete", "单选框3", {"清除失败，错误代码25", BoxStyle::ErrorIcon}},
};

class DatabaseReplacedDepartmentsTest
    : public DatabaseReplacedTest,
      public ::testing::WithParamInterface<std::tuple<Replacement, DepartmentAction>> {};

// After the replacement, 编号 1 of the file belongs to 新丙.
TEST_P(DatabaseReplacedDepartmentsTest, TheDepartmentsWindowActsOnNoDepartmentOfTheReplacedFile) {
  const auto& [how, action] = GetParam();
  WriteDepartment(1, "旧甲");
  SignIn();
  DepartmentsWindow& departments = ChooseDepartment(0, action.mode);
  ASSERT_EQ(TextOf(departments, "编辑框2"), "旧甲");
  ASSERT_EQ(TextOf(departments, "编辑框4"), "0");

  Replace(how);

  EXPECT_EQ(Control<QTreeView>(departments, "超级列表框1").model()->rowCount(), 0);
  EXPECT_EQ(TextOf(departments, "编辑框2"), "");
  EXPECT_EQ(TextOf(departments, "编辑框4"), "");
  WriteDepartment(1, "新丙");
  Type(departments, "编辑框2", "改名");
  dialogs.ExpectBox();
  Click(departments, "按钮1");

  EXPECT_EQ(dialogs.Boxes().back(), action.failed);
  EXPECT_EQ(StoredDepartments(), std::vector<std::string>{"新丙"});
}

INSTANTIATE_TEST_SUITE_P(
    , DatabaseReplacedDepartmentsTest,
    ::testing::Combine(::testing::Values(Replacement::Rebuild, Replacement::Clear),
                       ::testing::ValuesIn(kDepartmentActions)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param) == Replacement::Rebuild ? "Rebuilt" : "Emptied") +
             std::get<1>(info.param).what;
    });

// --- another program changes the row between the window's read and its action ---

class OtherProgramDepartmentsTest : public DatabaseReplacedTest,
                                    public ::testing::WithParamInterface<DepartmentAction> {};

// Same 编号, another name: the number alone does not make it the department listed.
TEST_P(OtherProgramDepartmentsTest,
       TheDepartmentsWindowLeavesADepartmentThatAnotherProgramRenamed) {
  const DepartmentAction& action = GetParam();
  WriteDepartment(1, "甲");
  SignIn();
  DepartmentsWindow& departments = ChooseDepartment(0, action.mode);
  ASSERT_EQ(TextOf(departments, "编辑框2"), "甲");
  ASSERT_TRUE(SecondConnection().Execute("UPDATE 部门 SET 部门名 = '乙' WHERE 编号 = 1").ok);
  Type(departments, "编辑框2", "改名");
  dialogs.ExpectBox();

  Click(departments, "按钮1");

  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{action.failed});
  EXPECT_EQ(StoredDepartments(), std::vector<std::string>{"乙"});
}

INSTANTIATE_TEST_SUITE_P(, OtherProgramDepartmentsTest, ::testing::ValuesIn(kDepartmentActions),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DatabaseReplacedTest, ARestoreLeavesABinRowThatAnotherProgramChanged) {
  AddToBin(MakePerson("乙"), "2026-03-01", 1);
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  ChooseRow(bin, 0);
  ChangeRemarksOfRowOne("回收站");
  const Tables before = ReadTables();
  dialogs.ExpectBox();

  Choose(bin, "restoreRecycledAction");

  const Box restoreFailed{"‘乙’还原失败，错误代码22", BoxStyle::ErrorIcon};
  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{restoreFailed});
  EXPECT_EQ(ReadTables(), before);
}

// Same 编号, another record: the number alone does not make it the row the list shows.
TEST_F(DatabaseReplacedTest, APurgeLeavesABinRowThatAnotherProgramReplaced) {
  AddToBin(MakePerson("乙"), "2026-03-01", 1);
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  ChooseRow(bin, 0);
  ASSERT_TRUE(SecondConnection().Execute("DELETE FROM 回收站 WHERE 编号 = 1").ok);
  AddToBin(MakePerson("丙"), "2026-03-01", 1);
  const Tables before = ReadTables();
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();

  Choose(bin, "purgeRecycledAction");

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kAskPurge, kPurgeFailed}));
  EXPECT_EQ(ReadTables(), before);
}

TEST_F(DatabaseReplacedTest, TheCardRecyclesNoPersonThatAnotherProgramChanged) {
  AddPersons({MakePerson("甲")});
  SignIn();
  ShowOnCard(0);
  ChangeRemarksOfRowOne("全局浏览");
  const Tables before = ReadTables();
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();

  ASSERT_TRUE(ChooseMenuItem(*main, "recycleRecordAction"));

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kConfirmRecycle, kRecordGone}));
  EXPECT_EQ(ReadTables(), before);
}

TEST_F(DatabaseReplacedTest, ASaveDoesNotOverwriteWhatAnotherProgramChanged) {
  AddPersons({MakePerson("甲")});
  SignIn();
  EditRecordWindow& edit = EditPerson(0);
  ChangeRemarksOfRowOne("全局浏览");
  const Tables before = ReadTables();
  Type(edit, "年龄标签", "40");
  dialogs.ExpectBox();

  Click(edit, "按钮1");

  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{kSaveFailed});
  EXPECT_EQ(ReadTables(), before);
}

// The row then holds the form: saving the same form again compares with what was saved.
TEST_F(DatabaseReplacedTest, TwoSavesOfOneLoadedFormBothGoThrough) {
  AddPersons({MakePerson("甲")});
  SignIn();
  EditRecordWindow& edit = EditPerson(0);
  dialogs.ExpectBox();
  dialogs.ExpectBox();

  Type(edit, "年龄标签", "40");
  Click(edit, "按钮1");
  Type(edit, "年龄标签", "41");
  Click(edit, "按钮1");

  const Box saved{"操作成功", BoxStyle::InformationIcon};
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{saved, saved}));
  const Tables tables = ReadTables();
  ASSERT_EQ(tables.persons.size(), 1u);
  EXPECT_EQ(tables.persons[0].at("年龄"), "41");
  EXPECT_EQ(tables.persons[0].at("操作人"), MakePerson("甲")[PersonColumn::Operator]);
  EXPECT_EQ(tables.log.size(), 2u);
}

}  // namespace
