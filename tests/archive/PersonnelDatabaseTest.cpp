/*
 * Checks the personnel archive store against its SQLite file. Each test starts from a fresh blank
 * file in a temporary folder, opened by the store under test with the shared password. The fixture
 * also keeps a second, plain Database connection that opens on first use. Tests use it to read
 * tables directly and to write rows the store did not write, so assertions do not rest only on the
 * store's own readers. The tests cover the blank schema, passwords, id allocation, column lengths,
 * empty and NULL texts, list order, quoting, updates, recycling, photo-path lookup, the log,
 * departments, the change stamp and rebuilding the file.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "archive/PersonnelDatabase.h"

namespace {

namespace fs = std::filesystem;

// Password the blank file is created with in SetUp; any connection to that file must pass it, and
// the password test expects a differently cased spelling to fail.
const std::string kPassword = "pastek";
// The entry that clearing the archive writes with its delete.
const OperationLogEntry kArchiveClearedEntry{LogKind::kArchiveCleared, "admin", "10.0.0.1",
                                             "全部人事", "2026-01-01"};

// Binary mode keeps the bytes unchanged, so comparisons with the file header and with an earlier
// snapshot are exact.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Zero or negative `times` gives an empty string. It builds values just at and just past a column
// limit: Repeat("张", 51) is 51 characters but 153 UTF-8 bytes.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// A person whose every column holds its own name followed by `tag`.
PersonnelRecord MakePerson(const std::string& tag) {
  PersonnelRecord person;
  // Each column gets a different value, so a value read back from the wrong column is caught; with
  // tag "1" the first column holds "人事名1".
  for (int column = 0; column < kPersonColumnCount; ++column) {
    person.values[column] = std::string(kPersonColumns[column].name) + tag;
  }
  return person;
}

class PersonnelDatabaseTest : public ::testing::Test {
 protected:
  // Each test gets a new temporary folder, a blank archive in it and the store opened on it; a
  // failed ASSERT here stops the test before its body runs.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    file_ = fs::path(dir_.path().toStdString()) / PersonnelDatabase::kFileName;
    ASSERT_TRUE(PersonnelDatabase::CreateBlank(file_, kPassword));
    ASSERT_TRUE(db_.Open(file_, kPassword));
  }

  // A second, plain connection to the same file: the tests look at the tables through
  // it, not through the store under test.
  Database& Raw() {
    // Opened only on first use, so tests that never call Raw() hold just the store's connection.
    if (!raw_.IsOpen()) {
      EXPECT_TRUE(raw_.Open(file_, kPassword));
    }
    return raw_;
  }

  // Returns the text of the first column of the first row; an empty result is reported as a
  // failure that names the query.
  std::string Single(std::string_view sql, const std::vector<SqlValue>& parameters = {}) {
    RecordSet set = Raw().Query(sql, parameters);
    EXPECT_FALSE(set.AtEnd()) << sql;
    return set.TextAt(0);
  }

  // `table` is spliced into the SQL as given, so callers pass it quoted where they need quotes.
  int64_t Count(const std::string& table) {
    return std::stoll(Single("SELECT count(*) FROM " + table));
  }

  // Ids come from cell 0 of each list row, in the list's own order.
  std::vector<int64_t> PersonIds() {
    TextTable list = db_.PersonListRows();
    std::vector<int64_t> ids;
    for (int row = 0; row < list.RowCount(); ++row) ids.push_back(std::stoll(list.Cell(row, 0)));
    return ids;
  }

  // Inserts `person` and returns the id it was given.
  int64_t Insert(const PersonnelRecord& person) {
    EXPECT_TRUE(db_.InsertPerson(person));
    // The list is in insertion order (checked by ListRowsComeInInsertionOrderWithTheirCells), so
    // its last id belongs to the new row; an empty list gives 0.
    std::vector<int64_t> ids = PersonIds();
    return ids.empty() ? 0 : ids.back();
  }

  // Declared before both connections, so it is destroyed after them and the folder outlives the
  // open file.
  QTemporaryDir dir_;
  fs::path file_;
  PersonnelDatabase db_;
  Database raw_;
};

// ---------------------------------------------------------------- schema

struct TableSchema {
  std::string table;
  std::vector<std::string> columns;  // after 编号
};

// Expected columns of 全局浏览 in table order, after 编号. The schema test also checks kPersonColumns
// against this list, so the two must change together.
std::vector<std::string> PersonColumnNames() {
  return {"人事名",   "性别",     "身份",     "所属部门", "身份证",     "地址",      "被记录时间",
          "操作人",   "操作IP",   "文化程度", "婚姻状况", "工作能力",   "联系电话",  "出生年月",
          "名族",     "户籍地",   "年龄",     "语言",     "食宿",       "承诺月薪",  "联系人",
          "银行卡号", "银行名称", "收款人",   "工作经历", "毕业院校",   "所学专业",  "最高学历",
          "毕业时间", "培训经历", "备注",     "基本头像", "身份证正面", "身份证反面"};
}

TEST_F(PersonnelDatabaseTest, BlankHasTheFiveEmptyTablesWithTheirColumnsInOrder) {
  std::vector<std::string> recycled = PersonColumnNames();
  recycled.push_back("回收时间");
  const std::vector<TableSchema> tables = {
      {"全局浏览", PersonColumnNames()},
      {"回收站", recycled},
      {"操作记录", {"操作方式", "操作人", "操作IP", "被操作资料", "被操作时间"}},
      {"部门", {"部门名", "部门ABC"}},
      {"背景", {"颜色值", "操作时间", "操作人", "操作IP"}},
  };
  // Leaves out sqlite_sequence, which SQLite adds by itself for AUTOINCREMENT tables and is not
  // part of the archive's own schema.
  std::vector<std::string> names;
  for (RecordSet set = Raw().Query(
           "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence' "
           "ORDER BY name");
       !set.AtEnd(); set.MoveNext()) {
    names.push_back(set.Text("name"));
  }
  std::vector<std::string> expectedNames;
  for (const TableSchema& t : tables) expectedNames.push_back(t.table);
  // The query orders by name, so the expected names are sorted the same way before they are
  // compared.
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(names, expectedNames);

  for (const TableSchema& t : tables) {
    SCOPED_TRACE(t.table);
    std::vector<std::string> columns;
    RecordSet info = Raw().Query("PRAGMA table_info(\"" + t.table + "\")");
    ASSERT_FALSE(info.AtEnd());
    EXPECT_EQ(info.Text("name"), "编号");
    EXPECT_EQ(info.Text("type"), "INTEGER");
    EXPECT_EQ(info.Text("pk"), "1");
    for (info.MoveNext(); !info.AtEnd(); info.MoveNext()) {
      columns.push_back(info.Text("name"));
      EXPECT_EQ(info.Text("type"), "TEXT") << info.Text("name");
      EXPECT_EQ(info.Text("notnull"), "0") << info.Text("name");
    }
    EXPECT_EQ(columns, t.columns);
    EXPECT_EQ(Count("\"" + t.table + "\""), 0);
  }
  // The store reads the same column list from its own table.
  for (int column = 0; column < kPersonColumnCount; ++column) {
    EXPECT_EQ(kPersonColumns[column].name, PersonColumnNames()[column]);
  }
}

TEST_F(PersonnelDatabaseTest, OpensOnlyWithItsPassword) {
  PersonnelDatabase other;
  // A wrong, empty or differently cased password is refused, and a refused open leaves the store
  // closed.
  EXPECT_FALSE(other.Open(file_, "wrong"));
  EXPECT_FALSE(other.IsOpen());
  EXPECT_FALSE(other.Open(file_, ""));
  EXPECT_FALSE(other.Open(file_, "PASTEK"));
  EXPECT_TRUE(other.Open(file_, kPassword));
  EXPECT_TRUE(other.IsOpen());
  // A path with no file behind it cannot be opened.
  EXPECT_FALSE(PersonnelDatabase().Open(file_.parent_path() / "missing.mdb", kPassword));
  // The 16-byte literal keeps the trailing NUL of the plain SQLite header, so this checks that the
  // file on disk does not start with that header.
  EXPECT_NE(ReadBytes(file_).compare(0, 16, std::string("SQLite format 3\0", 16)), 0);
}

// ---------------------------------------------------------------- persons

TEST_F(PersonnelDatabaseTest, IdsAreNeverGivenTwice) {
  int64_t first = Insert(MakePerson("1"));
  int64_t second = Insert(MakePerson("2"));
  ASSERT_GT(second, first);
  // Recycling removes the row with the highest id; the next insert must still get a larger id.
  ASSERT_EQ(db_.RecyclePerson(*db_.FindPerson(second), {MakePerson("2"), "t"}),
            PersonnelDatabase::RecycleResult::Recycled);
  int64_t third = Insert(MakePerson("3"));
  EXPECT_GT(third, second);
  // Even with every row deleted, the next id keeps growing, so an id is never handed out twice.
  ASSERT_TRUE(db_.DeleteAllPersons(kArchiveClearedEntry));
  EXPECT_TRUE(PersonIds().empty());
  int64_t fourth = Insert(MakePerson("4"));
  EXPECT_GT(fourth, third);
}

TEST_F(PersonnelDatabaseTest, ValueLongerThanItsColumnIsRefused) {
  struct Case {
    PersonColumn column;
    std::string value;
    bool fits;
  };
  // Limits are tried at their edges: 50 characters for 人事名, 255 for 被记录时间 and 备注, while a
  // 51-character 操作IP and a 256-character back-photo path are refused.
  const std::vector<Case> cases = {
      {PersonColumn::Name, Repeat("a", 50), true},
      {PersonColumn::Name, Repeat("a", 51), false},
      {PersonColumn::Name, Repeat("张", 50), true},  // counted in characters, not bytes
      {PersonColumn::Name, Repeat("张", 51), false},
      {PersonColumn::OperatorIp, Repeat("9", 51), false},
      {PersonColumn::Telephone, Repeat("9", 50), true},
      {PersonColumn::EntryDate, Repeat("x", 255), true},
      {PersonColumn::EntryDate, Repeat("x", 256), false},
      {PersonColumn::Remarks, Repeat("备", 255), true},
      {PersonColumn::Remarks, Repeat("备", 256), false},
      {PersonColumn::IdBackPhotoPath, Repeat("p", 256), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ColumnName(c.column)) + " " + std::to_string(c.value.size()));
    // Clearing before each case makes the row count show whether this case's insert went through.
    ASSERT_TRUE(db_.DeleteAllPersons(kArchiveClearedEntry));
    PersonnelRecord person = MakePerson("");
    person[c.column] = c.value;
    EXPECT_EQ(db_.InsertPerson(person), c.fits);
    ASSERT_EQ(db_.PersonListRows().RowCount(), c.fits ? 1 : 0);
    if (c.fits) {
      // A fitting value comes back unchanged, e.g. 50 copies of 张, which take 150 bytes.
      EXPECT_EQ((*db_.FindPerson(PersonIds()[0]))[c.column], c.value);
    }
  }
  // The other tables keep their lengths too. (Each clearing above logged itself.)
  const int logged = db_.OperationLogRows().RowCount();
  // For log entries, 50 characters fit in the kind and 255 in the time, and one more is refused,
  // so only the middle call adds a row.
  EXPECT_FALSE(db_.AddLogEntry({Repeat("k", 51), "u", "ip", "s", "t"}));
  EXPECT_TRUE(db_.AddLogEntry({Repeat("k", 50), "u", "ip", "s", Repeat("t", 255)}));
  EXPECT_FALSE(db_.AddLogEntry({"k", "u", "ip", "s", Repeat("t", 256)}));
  EXPECT_EQ(db_.OperationLogRows().RowCount(), logged + 1);
}

TEST_F(PersonnelDatabaseTest, EmptyTextsAreStoredAsEmptyNotNull) {
  int64_t id = Insert(PersonnelRecord{});
  // Asks typeof() of every person column in one query; each must be text, so empty strings are
  // stored as text and not as NULL.
  std::string sql = "SELECT ";
  for (int column = 0; column < kPersonColumnCount; ++column) {
    sql += std::string(column == 0 ? "" : ", ") + "typeof(" + kPersonColumns[column].name + ")";
  }
  RecordSet types = Raw().Query(sql + " FROM 全局浏览 WHERE 编号 = ?", {id});
  ASSERT_FALSE(types.AtEnd());
  for (int column = 0; column < kPersonColumnCount; ++column) {
    EXPECT_EQ(types.TextAt(column), "text") << kPersonColumns[column].name;
  }
  std::optional<PersonnelRecord> found = db_.FindPerson(id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->values, PersonnelRecord{}.values);
}

TEST_F(PersonnelDatabaseTest, NullPhotoColumnsReadAsEmptyText) {
  // A record written elsewhere with fewer columns leaves its photo paths NULL.
  ASSERT_TRUE(Raw().Execute("INSERT INTO 全局浏览 (人事名, 性别) VALUES ('无照片', '男')").ok);
  // Confirms the raw insert really left the photo column NULL before the store reads it.
  ASSERT_EQ(Single("SELECT count(*) FROM 全局浏览 WHERE 基本头像 IS NULL"), "1");
  std::vector<int64_t> ids = PersonIds();
  ASSERT_EQ(ids.size(), 1u);
  std::optional<PersonnelRecord> found = db_.FindPerson(ids[0]);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, ids[0]);
  EXPECT_EQ((*found)[PersonColumn::Name], "无照片");
  EXPECT_EQ((*found)[PersonColumn::Sex], "男");
  // NULL photo paths come back as empty strings, as the other NULL columns do.
  EXPECT_EQ((*found)[PersonColumn::HeadPhotoPath], "");
  EXPECT_EQ((*found)[PersonColumn::IdFrontPhotoPath], "");
  EXPECT_EQ((*found)[PersonColumn::IdBackPhotoPath], "");
  TextTable list = db_.PersonListRows();
  ASSERT_EQ(list.RowCount(), 1);
  EXPECT_EQ(list.Cell(0, 3), "");  // 身份, NULL as well
}

TEST_F(PersonnelDatabaseTest, ListRowsComeInInsertionOrderWithTheirCells) {
  std::vector<PersonnelRecord> persons;
  std::vector<int64_t> ids;
  for (const char* name : {"丙", "甲", "乙"}) {  // not in any sort order of their own
    persons.push_back(MakePerson(name));
    ids.push_back(Insert(persons.back()));
  }
  TextTable list = db_.PersonListRows();
  // Ten cells: the id, then the nine columns in `shown` order.
  ASSERT_EQ(list.columnCount, 10);
  ASSERT_EQ(list.RowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(list.Cell(row, 0), std::to_string(ids[row]));
    const PersonColumn shown[] = {
        PersonColumn::Name,       PersonColumn::Sex,      PersonColumn::Position,
        PersonColumn::Department, PersonColumn::IdNumber, PersonColumn::Address,
        PersonColumn::EntryDate,  PersonColumn::Operator, PersonColumn::OperatorIp};
    for (int cell = 1; cell < 10; ++cell) {
      EXPECT_EQ(list.Cell(row, cell), persons[row][shown[cell - 1]]) << cell;
    }
  }
  EXPECT_EQ(PersonnelDatabase().PersonListRows().RowCount(), 0);  // no connection: no rows
}

TEST_F(PersonnelDatabaseTest, QuotesAndPercentSignsSurviveInsertFindAndUpdate) {
  // The tag mixes quotes, SQL wildcards, a backslash and a comment marker. All must come back
  // exactly, and the remarks text must not run as SQL.
  PersonnelRecord person = MakePerson("'%_\"\\; --");
  person[PersonColumn::Name] = "O'Brien";
  person[PersonColumn::Remarks] = "'); DELETE FROM 全局浏览; --";
  int64_t id = Insert(person);
  std::optional<PersonnelRecord> found = db_.FindPerson(id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, id);
  EXPECT_EQ(found->values, person.values);

  PersonnelRecord changed = MakePerson("''%%");
  changed[PersonColumn::Name] = "100% 'new'";
  EXPECT_TRUE(db_.UpdatePerson(*found, changed));
  found = db_.FindPerson(id);
  ASSERT_TRUE(found);
  for (int column = 0; column < kPersonColumnCount; ++column) {
    auto which = PersonColumn(column);
    // UpdatePerson writes every column except 操作人 and 操作IP, which keep the values given at insert.
    bool keptByUpdate = which == PersonColumn::Operator || which == PersonColumn::OperatorIp;
    EXPECT_EQ((*found)[which], keptByUpdate ? person[which] : changed[which])
        << kPersonColumns[column].name;
  }
}

TEST_F(PersonnelDatabaseTest, UpdateReportsMissingIdAndFailure) {
  int64_t id = Insert(MakePerson("a"));
  PersonnelRecord missing = *db_.FindPerson(id);
  // An id 100 past the only row names no row, so the update must fail and change nothing.
  missing.id = id + 100;
  EXPECT_FALSE(db_.UpdatePerson(missing, MakePerson("b")));
  EXPECT_EQ(db_.FindPerson(id)->values, MakePerson("a").values);
  EXPECT_FALSE(db_.FindPerson(id + 100).has_value());

  // A 51-character address is over its limit, so the whole update is refused and every column
  // keeps its old value.
  PersonnelRecord tooLong = MakePerson("c");
  tooLong[PersonColumn::Address] = Repeat("址", 51);
  EXPECT_FALSE(db_.UpdatePerson(*db_.FindPerson(id), tooLong));
  EXPECT_EQ(db_.FindPerson(id)->values, MakePerson("a").values);
}

// ---------------------------------------------------------------- recycling

TEST_F(PersonnelDatabaseTest, RecycleMovesThePersonIntoTheBin) {
  int64_t kept = Insert(MakePerson("留"));
  int64_t gone = Insert(MakePerson("走"));
  // The recycle time travels beside the copied person and is stored in 回收时间.
  RecycledRecord copy{*db_.FindPerson(gone), "2024-05-06 07:08:09"};
  EXPECT_EQ(db_.RecyclePerson(copy.person, copy), PersonnelDatabase::RecycleResult::Recycled);

  EXPECT_EQ(PersonIds(), std::vector<int64_t>{kept});
  EXPECT_FALSE(db_.FindPerson(gone).has_value());
  // Selects 回收时间 first, then every person column in kPersonColumns order, so bin column n+1 holds
  // person column n.
  std::string sql = "SELECT 回收时间";
  for (const PersonColumnInfo& column : kPersonColumns) sql += std::string(", ") + column.name;
  RecordSet bin = Raw().Query(sql + " FROM 回收站");
  ASSERT_FALSE(bin.AtEnd());
  EXPECT_EQ(bin.TextAt(0), "2024-05-06 07:08:09");
  for (int column = 0; column < kPersonColumnCount; ++column) {
    EXPECT_EQ(bin.TextAt(column + 1), copy.person.values[column]) << kPersonColumns[column].name;
  }
  // The bin holds exactly one row.
  bin.MoveNext();
  EXPECT_TRUE(bin.AtEnd());
}

TEST_F(PersonnelDatabaseTest, FailedRecycleChangesNeitherTable) {
  int64_t id = Insert(MakePerson("甲"));
  struct Case {
    const char* what;
    int64_t id;
    RecycledRecord copy;
    PersonnelDatabase::RecycleResult result;
  };
  RecycledRecord tooLongName{MakePerson("甲"), "t"};
  tooLongName.person[PersonColumn::Name] = Repeat("名", 51);
  // An unknown id gives RecordChanged. A copy the bin cannot hold, with a 51-character name or a
  // 256-character recycle time, gives CopyFailed. In every case both tables stay as they were.
  const std::vector<Case> cases = {
      {"no such person",
       id + 1,
       {MakePerson("甲"), "t"},
       PersonnelDatabase::RecycleResult::RecordChanged},
      {"copy refused", id, tooLongName, PersonnelDatabase::RecycleResult::CopyFailed},
      {"recycle time too long",
       id,
       {MakePerson("甲"), Repeat("t", 256)},
       PersonnelDatabase::RecycleResult::CopyFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PersonnelRecord shown = *db_.FindPerson(id);
    // The shown record is the stored one with only its id swapped, so the id alone decides the
    // first case.
    shown.id = c.id;
    EXPECT_EQ(db_.RecyclePerson(shown, c.copy), c.result);
    EXPECT_EQ(Count("回收站"), 0);
    EXPECT_EQ(PersonIds(), std::vector<int64_t>{id});
  }
  // No transaction is left open: the next recycle goes through.
  EXPECT_EQ(db_.RecyclePerson(*db_.FindPerson(id), {MakePerson("甲"), "t"}),
            PersonnelDatabase::RecycleResult::Recycled);
  EXPECT_EQ(Count("回收站"), 1);
  EXPECT_EQ(Count("全局浏览"), 0);
}

TEST_F(PersonnelDatabaseTest, PhotoPathIsInUseWhenEitherTableNamesIt) {
  PersonnelRecord listed = MakePerson("甲");
  listed[PersonColumn::HeadPhotoPath] = "/run/Image/甲.dor";
  listed[PersonColumn::IdFrontPhotoPath] = "/run/Image/甲证件一.dor";
  listed[PersonColumn::IdBackPhotoPath] = "/run/Image/甲证件二.dor";
  Insert(listed);
  PersonnelRecord recycled = MakePerson("乙");
  recycled[PersonColumn::HeadPhotoPath] = "/run/Image/乙.dor";
  recycled[PersonColumn::IdFrontPhotoPath] = "/run/Image/乙证件一.dor";
  // A quote and a percent sign in a path must be matched literally.
  recycled[PersonColumn::IdBackPhotoPath] = "/run/Image/O'Neil 100%.dor";
  int64_t recycledId = Insert(recycled);
  ASSERT_EQ(db_.RecyclePerson(*db_.FindPerson(recycledId), {recycled, "t"}),
            PersonnelDatabase::RecycleResult::Recycled);

  struct Case {
    std::string path;
    bool inUse;
  };
  // A path is in use when it names the same file as any of the three photo columns in either
  // table. Doubled separators, "." and "x/.." still match. A different case, a trailing space, a
  // missing extension or a literal % do not.
  const std::vector<Case> cases = {
      {"/run/Image/甲.dor", true},
      {"/run/Image/甲证件一.dor", true},
      {"/run/Image/甲证件二.dor", true},
      {"/run/Image/乙.dor", true},
      {"/run/Image/乙证件一.dor", true},
      {"/run/Image/O'Neil 100%.dor", true},
      {"/run/Image/丙.dor", false},
      {"/run/Image/甲", false},
      {"/run/Image/%.dor", false},
      {"/run/image/甲.dor", false},
      {"/run/Image/甲.dor ", false},
      {"/run/Image//甲.dor", true},
      {"/run/Image/./甲证件一.dor", true},
      {"/run/Image/x/../乙.dor", true},
      {"/run//Image/乙甲.dor", false},
      {"基本头像甲", false},  // 人事名 and other columns do not count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db_.IsPhotoPathInUse(c.path), c.inUse) << c.path;
  }
}

// ---------------------------------------------------------------- log and departments

TEST_F(PersonnelDatabaseTest, LogEntriesAreListedInOrderAndCleared) {
  // The third entry has an empty IP and an empty time, which must be stored as given.
  const std::vector<OperationLogEntry> entries = {
      {LogKind::kRecordAdded, "admin", "192.168.1.2", "张三", "2024-01-01 08:00:00"},
      {LogKind::kRecordRecycled, "o'user", "10.0.0.1", "100%", "2024-01-01 09:00:00"},
      {LogKind::kArchiveCleared, "admin", "", "全部人事", ""},
  };
  for (const OperationLogEntry& entry : entries) ASSERT_TRUE(db_.AddLogEntry(entry));
  TextTable log = db_.OperationLogRows();
  // Six cells: the id, then kind, user, IP, subject and time.
  ASSERT_EQ(log.columnCount, 6);
  ASSERT_EQ(log.RowCount(), 3);
  int64_t previousId = 0;
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    int64_t id = std::stoll(log.Cell(row, 0));
    // Ids rise row by row, so the log is listed in insertion order.
    EXPECT_GT(id, previousId);
    previousId = id;
    const OperationLogEntry& e = entries[row];
    EXPECT_EQ((std::vector<std::string>{log.Cell(row, 1), log.Cell(row, 2), log.Cell(row, 3),
                                        log.Cell(row, 4), log.Cell(row, 5)}),
              (std::vector<std::string>{e.kind, e.user, e.ip, e.subject, e.time}));
  }
  // A person is added first, so the check after clearing shows that only the log table is emptied.
  Insert(MakePerson("x"));
  ASSERT_TRUE(db_.ClearOperationLog());
  EXPECT_EQ(db_.OperationLogRows().RowCount(), 0);
  EXPECT_EQ(db_.PersonListRows().RowCount(), 1);  // clearing the log leaves the persons
}

TEST_F(PersonnelDatabaseTest, DepartmentNamesComeInTableOrder) {
  EXPECT_TRUE(db_.DepartmentNames().empty());
  // Rows go in through the raw connection, including an empty name, which must still be listed.
  for (const char* name : {"人事部", "财务部", "A组", ""}) {
    ASSERT_TRUE(Raw().Execute("INSERT INTO 部门 (部门名) VALUES (?)", {std::string(name)}).ok);
  }
  // Names come back in insert order; sorted by bytes, the empty name and A组 would come first.
  EXPECT_EQ(db_.DepartmentNames(), (std::vector<std::string>{"人事部", "财务部", "A组", ""}));
}

TEST_F(PersonnelDatabaseTest, ChangeStampFollowsChanges) {
  uint64_t before = db_.ChangeStamp();
  // Reading leaves the stamp as it was.
  db_.PersonListRows();
  EXPECT_EQ(db_.ChangeStamp(), before);
  Insert(MakePerson("a"));
  uint64_t afterInsert = db_.ChangeStamp();
  EXPECT_NE(afterInsert, before);
  // A delete made through another connection moves the stamp too, so the stamp does not follow
  // only this store's own writes.
  ASSERT_TRUE(Raw().Execute("DELETE FROM 全局浏览").ok);
  EXPECT_NE(db_.ChangeStamp(), afterInsert);
}

// ---------------------------------------------------------------- rebuilding

TEST_F(PersonnelDatabaseTest, CreateBlankReplacesTheFileOnlyWhenItSucceeds) {
  Insert(MakePerson("旧"));
  std::string oldBytes = ReadBytes(file_);

  // An empty password is refused, and the existing file keeps its exact old bytes.
  EXPECT_FALSE(PersonnelDatabase::CreateBlank(file_, ""));
  EXPECT_EQ(ReadBytes(file_), oldBytes);
  // A target inside a folder that does not exist is refused.
  EXPECT_FALSE(
      PersonnelDatabase::CreateBlank(file_.parent_path() / "nowhere" / "Date.mdb", kPassword));

  ASSERT_TRUE(PersonnelDatabase::CreateBlank(file_, "新密码"));
  PersonnelDatabase rebuilt;
  // The rebuilt file opens only with the new password, holds no persons and accepts inserts.
  EXPECT_FALSE(rebuilt.Open(file_, kPassword));
  ASSERT_TRUE(rebuilt.Open(file_, "新密码"));
  EXPECT_EQ(rebuilt.PersonListRows().RowCount(), 0);
  EXPECT_TRUE(rebuilt.InsertPerson(MakePerson("新")));

  // Nothing is left beside the database but the lock file of its rebuilds: no temporary
  // file, no journal.
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(file_.parent_path())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{PersonnelDatabase::kFileName, ".Date.mdb.lock"}));
}

}  // namespace
