// "清空数据库" of the menu "系统设置", over a real database file.
#include "maintenance/ProgramRunFixture.h"

namespace {

using Box = ScriptedDialogs::Box;

// The confirmation shown before clearing. Answering No must leave every table and both lists as
// they were.
const Box kWarning{"格式化后数据不可恢复，请确认是否进行此操作", 52};

// SetUp writes through a second connection, separate from the program's, and the tests count rows
// through that same connection.
class ClearDatabaseTest : public ProgramRunFixture {
 protected:
  // Two persons, a log entry, a department, a recycled person and a 背景 row, written
  // before the run; a photo copy and an exported card lie in their folders.
  void SetUp() override {
    AddPersons({MakePerson("张三"), MakePerson("李四")});
    ASSERT_TRUE(second.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
    for (const char* statement :
         {"INSERT INTO 操作记录 (操作方式, 操作人, 被操作资料) VALUES ('档案添加', 'admin', "
          "'张三')",
          "INSERT INTO 部门 (部门名) VALUES ('财务部')",
          "INSERT INTO 回收站 (人事名, 回收时间) VALUES ('王五', '2026-01-01')",
          "INSERT INTO 背景 (颜色值) VALUES ('255')"}) {
      ASSERT_TRUE(second.Execute(statement).ok) << statement;
    }
    ASSERT_TRUE(WriteWholeFileAtomically(folder / "Image/张三.dor", "photo"));
    ASSERT_TRUE(WriteWholeFileAtomically(folder / "Gdocumentation/张三.jpg", "card"));
  }

  int64_t RowCount(const char* table) {
    // Counts through the second connection, so the figures reflect what is in the database file
    // rather than what the program's lists show.
    return second.Query(std::string("SELECT count(*) AS n FROM ") + table).Integer("n");
  }

  std::map<std::string, int64_t> TableCounts() {
    std::map<std::string, int64_t> counts;
    for (const char* table : {"全局浏览", "回收站", "操作记录", "部门", "背景"}) {
      counts[table] = RowCount(table);
    }
    return counts;
  }

  // The counts SetUp leaves behind: two persons in 全局浏览 and one row in each of the other four
  // tables.
  const std::map<std::string, int64_t> kAsWritten = {
      {"全局浏览", 2}, {"回收站", 1}, {"操作记录", 1}, {"部门", 1}, {"背景", 1}};

  Database second;
};

TEST_F(ClearDatabaseTest, NoChangesNothing) {
  MainWindow& main = StartAndSignIn();
  dialogs.ExpectBox(BoxAnswer::No);
  ASSERT_TRUE(ChooseMenuItem(main, "clearDatabaseAction"));
  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{kWarning});
  EXPECT_EQ(TableCounts(), kAsWritten);
  EXPECT_EQ(ListColumn(main, "personList", 1), (std::vector<std::string>{"张三", "李四"}));
}

// Yes empties 全局浏览, 回收站, 操作记录 and 部门 but keeps the 背景 row and the files in Image and
// Gdocumentation. Running it again on empty tables still reports success.
TEST_F(ClearDatabaseTest, YesEmptiesTheFourTablesAndLogsNothing) {
  MainWindow& main = StartAndSignIn();
  ASSERT_EQ(ListColumn(main, "logList", 4), std::vector<std::string>{"张三"});
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();
  ASSERT_TRUE(ChooseMenuItem(main, "clearDatabaseAction"));

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kWarning, {"数据库已经格式化", 64}}));
  EXPECT_EQ(TableCounts(),
            (std::map<std::string, int64_t>{
                {"全局浏览", 0}, {"回收站", 0}, {"操作记录", 0}, {"部门", 0}, {"背景", 1}}));
  EXPECT_TRUE(ListColumn(main, "personList", 1).empty());
  EXPECT_TRUE(ListColumn(main, "logList", 4).empty()) << "the command leaves no log entry";
  EXPECT_EQ(*ReadWholeFile(folder / "Image/张三.dor"), "photo");
  EXPECT_EQ(*ReadWholeFile(folder / "Gdocumentation/张三.jpg"), "card");

  // Already empty: it runs again and says so.
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();
  ChooseMenuItem(main, "clearDatabaseAction");
  EXPECT_EQ(dialogs.Boxes().back(), Box("数据库已经格式化", 64));
}

TEST_F(ClearDatabaseTest, AFailureOnAnyTableLeavesAllFourAsTheyWere) {
  // The last of the four deletes fails: the three before it must be undone.
  ASSERT_TRUE(
      second.ExecuteScript("CREATE TRIGGER keep BEFORE DELETE ON 回收站 "
                           "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  MainWindow& main = StartAndSignIn();
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();
  ASSERT_TRUE(ChooseMenuItem(main, "clearDatabaseAction"));
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kWarning, {"格式化失败", 0}}));
  EXPECT_EQ(TableCounts(), kAsWritten);
  EXPECT_EQ(ListColumn(main, "personList", 1), (std::vector<std::string>{"张三", "李四"}));
  EXPECT_EQ(ListColumn(main, "logList", 4), std::vector<std::string>{"张三"});
}

TEST_F(ClearDatabaseTest, WithoutAnOpenDatabaseItFailsAndSaysSo) {
  // The second connection is closed before the file is removed. The program then starts without a
  // database, and clearing has nothing to work on.
  second.Close();
  std::filesystem::remove(DatabaseFile());
  dialogs.ExpectBox();  // error 04
  MainWindow& main = StartAndSignIn();
  // Drops the startup box so that only the clear's two boxes are compared.
  dialogs.ClearBoxes();
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();
  ChooseMenuItem(main, "clearDatabaseAction");
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kWarning, {"格式化失败", 0}}));
}

}  // namespace
