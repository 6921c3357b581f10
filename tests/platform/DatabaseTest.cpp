/*
 * Exercises Database, RecordSet and Transaction against real files in a fresh temporary folder,
 * using the sqlcipher build of the SQLite API directly where a file must be made outside Database.
 * Files are checked from both sides: their raw bytes through ReadBytes, and whether Database
 * accepts them with a given password. Each test builds its own Database objects. RecordSets are
 * drained through Column, which turns each value into text. The order of calls matters in several
 * tests: a failed Open must leave a previously open connection closed, and a RecordSet may be
 * closed after its Database.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Database.h"

namespace {

using ::testing::HasSubstr;

namespace fs = std::filesystem;

// An unencrypted SQLite file begins with these 16 bytes, so comparing a file's first 16 bytes
// against them tells a plain file from an encrypted one.
constexpr char kPlainHeader[16] = "SQLite format 3";  // with its NUL

// A file that cannot be opened gives an empty range, so the result is then an empty string rather
// than an error.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

class DatabaseTest : public ::testing::Test {
 protected:
  // QTemporaryDir removes its folder when the fixture is destroyed, so each test starts in an
  // empty folder of its own.
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

  fs::path PathOf(const std::string& name) const {
    return fs::path(dir_.path().toStdString()) / name;
  }

  // A new encrypted database holding table t(a, b), open on `db`.
  fs::path CreateWithTable(Database& db, const std::string& name = "test.db") {
    fs::path file = PathOf(name);
    EXPECT_TRUE(db.Create(file, "secret"));
    EXPECT_TRUE(db.Execute("CREATE TABLE t (a TEXT, b INTEGER)").ok);
    return file;
  }

  // Takes the set by value and walks it to its end, so the caller's set is consumed; integers come
  // back as decimal text, which is why counts compare to "1".
  static std::vector<std::string> Column(RecordSet rows, int index) {
    std::vector<std::string> values;
    for (; !rows.AtEnd(); rows.MoveNext()) values.push_back(rows.TextAt(index));
    return values;
  }

  QTemporaryDir dir_;
};

// ---------------------------------------------------------------- opening

struct RefusedOpen {
  const char* what;
  // May leave the path untouched, as the missing-file case does, so Open meets nothing there.
  std::function<void(const fs::path&)> makeFile;
  std::string password;
};

// Gives the file a table, so it holds a schema that only the password "right" can read; an ASSERT
// here returns only from this helper.
void MakeEncrypted(const fs::path& file) {
  Database db;
  ASSERT_TRUE(db.Create(file, "right"));
  ASSERT_TRUE(db.Execute("CREATE TABLE t (a)").ok);
}

// Uses the engine directly without sqlite3_key, so the file is written unencrypted.
void MakePlainSqlite(const fs::path& file) {
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(connection, "CREATE TABLE t (a); INSERT INTO t VALUES (1);", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(connection);
  // Without a key the engine writes an ordinary file: make sure this one is.
  ASSERT_EQ(ReadBytes(file).compare(0, 16, std::string(kPlainHeader, 16)), 0);
}

void MakeRandomBytes(const fs::path& file) {
  // A fixed seed makes every run write the same 8192 bytes.
  std::mt19937 generator(7);
  std::string bytes(8192, '\0');
  for (char& byte : bytes) byte = char(generator());
  WriteBytes(file, bytes);
}

// Each case opens the good file first and then fails on the case file, so a passing case also
// proves that the earlier connection was dropped.
TEST_F(DatabaseTest, OpenRefusesWhatIsNotItsDatabaseAndStaysClosed) {
  const std::vector<RefusedOpen> cases = {
      {"missing file", [](const fs::path&) {}, "right"},
      {"wrong password", MakeEncrypted, "wrong"},
      {"empty password", MakeEncrypted, ""},
      {"password differing in case", MakeEncrypted, "Right"},
      {"plain SQLite file", MakePlainSqlite, "right"},
      {"plain SQLite file, empty password", MakePlainSqlite, ""},
      {"random bytes", MakeRandomBytes, "right"},
      {"empty file", [](const fs::path& file) { WriteBytes(file, ""); }, "right"},
      {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "right"},
  };
  fs::path good = PathOf("good.db");
  MakeEncrypted(good);
  int n = 0;
  for (const RefusedOpen& c : cases) {
    SCOPED_TRACE(c.what);
    // Names run case0, case1, and so on in the order above, so case0 is the missing-file case,
    // whose maker writes nothing.
    fs::path file = PathOf("case" + std::to_string(n++) + ".db");
    c.makeFile(file);
    Database db;
    ASSERT_TRUE(db.Open(good, "right"));  // a failed open must also drop this connection
    EXPECT_FALSE(db.Open(file, c.password));
    EXPECT_FALSE(db.IsOpen());
    // A closed Database still answers: Query gives a set already at its end, and Execute reports
    // failure.
    EXPECT_TRUE(db.Query("SELECT 1").AtEnd());
    EXPECT_FALSE(db.Execute("SELECT 1").ok);
  }
  // case0 is checked after the loop, so a refused Open must not have left a file behind.
  EXPECT_FALSE(fs::exists(PathOf("case0.db")));  // opening never creates a file
}

TEST_F(DatabaseTest, CreatedFileIsEncryptedAndOpensWithItsPassword) {
  fs::path file = PathOf("new.db");
  {
    Database db;
    // A password with non-ASCII characters and blanks must be used byte for byte, both here and
    // when the file is reopened.
    ASSERT_TRUE(db.Create(file, "密码 with blanks"));
    EXPECT_TRUE(db.IsOpen());
    ASSERT_TRUE(db.Execute("CREATE TABLE t (a TEXT)").ok);
    ASSERT_TRUE(db.Execute("INSERT INTO t VALUES (?)", {std::string("可读的文字")}).ok);
  }
  std::string bytes = ReadBytes(file);
  ASSERT_GE(bytes.size(), 16u);
  // Both the header and the inserted text must be absent from the raw bytes, which shows that the
  // pages on disk are encrypted.
  EXPECT_NE(bytes.compare(0, 16, std::string(kPlainHeader, 16)), 0);
  EXPECT_EQ(bytes.find("可读的文字"), std::string::npos);

  Database db;
  ASSERT_TRUE(db.Open(file, "密码 with blanks"));
  EXPECT_EQ(Column(db.Query("SELECT a FROM t"), 0), std::vector<std::string>{"可读的文字"});
}

// Create alone, with no table written, must still leave a file that checks its password on Open.
TEST_F(DatabaseTest, CreateWithoutTableStillGivesAnOpenableFile) {
  fs::path file = PathOf("bare.db");
  {
    Database db;
    ASSERT_TRUE(db.Create(file, "pw"));
  }
  Database db;
  EXPECT_FALSE(db.Open(file, "other"));
  EXPECT_TRUE(db.Open(file, "pw"));
}

TEST_F(DatabaseTest, OpensAFileWrittenWithTheEngineDefaults) {
  // As the sqlcipher shell writes it: a key and nothing else.
  fs::path file = PathOf("shell.db");
  sqlite3* connection = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &connection, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr),
            SQLITE_OK);
  // The key length 5 is the byte length of "shell"; no other cipher setting is given, so the
  // engine's defaults apply.
  ASSERT_EQ(sqlite3_key(connection, "shell", 5), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(connection, "CREATE TABLE t (a); INSERT INTO t VALUES ('外来');", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(connection);

  Database db;
  // Passwords are compared exactly, so a password differing only in case is refused before the
  // correct one opens.
  EXPECT_FALSE(db.Open(file, "Shell"));
  ASSERT_TRUE(db.Open(file, "shell"));
  EXPECT_EQ(Column(db.Query("SELECT a FROM t"), 0), std::vector<std::string>{"外来"});
}

TEST_F(DatabaseTest, CreateRefusesAnExistingFileAndAnEmptyPassword) {
  fs::path existing = PathOf("existing.db");
  WriteBytes(existing, "keep me");
  Database db;
  // The existing file must keep its bytes and the object must stay closed, so Create cannot
  // overwrite a file.
  EXPECT_FALSE(db.Create(existing, "pw"));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(ReadBytes(existing), "keep me");

  fs::path fresh = PathOf("fresh.db");
  // An empty password is refused before anything reaches the disk, so no file is created.
  EXPECT_FALSE(db.Create(fresh, ""));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_FALSE(fs::exists(fresh));

  // Create does not make missing folders.
  EXPECT_FALSE(db.Create(PathOf("no-such-folder") / "x.db", "pw"));
}

// ---------------------------------------------------------------- values

TEST_F(DatabaseTest, BoundTextsRoundTripExactly) {
  Database db;
  CreateWithTable(db);
  // The texts mix quotes, LIKE wildcards, statement-like text, an empty string, a CRLF and an
  // embedded NUL; the length 10 keeps the NUL and the bytes after it.
  const std::vector<std::string> texts = {
      "O'Brien",
      "''",
      "100%",
      "%_\\",
      "张三",
      "'); DROP TABLE t; --",
      "\"quoted\"",
      "",
      " leading and trailing ",
      "line\r\nbreak",
      std::string("nul\0inside", 10),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(db.Execute("DELETE FROM t").ok);
    // Bound as a parameter, so each text is stored as data and never becomes part of the SQL.
    ASSERT_TRUE(db.Execute("INSERT INTO t (a) VALUES (?)", {text}).ok);
    EXPECT_EQ(Column(db.Query("SELECT a FROM t"), 0), std::vector<std::string>{text});
    // The same text bound in a WHERE finds exactly that row.
    EXPECT_EQ(Column(db.Query("SELECT count(*) FROM t WHERE a = ?", {text}), 0),
              std::vector<std::string>{"1"});
  }
  // Table t still exists after the DROP-like text was stored, so no bound text was run as SQL.
  EXPECT_EQ(Column(db.Query("SELECT count(*) FROM sqlite_master WHERE name = 't'"), 0),
            std::vector<std::string>{"1"});
}

TEST_F(DatabaseTest, TextReadsNullAsEmptyAndIntegersAsDecimal) {
  Database db;
  CreateWithTable(db);
  // -9007199254740993 is -(2^53 + 1), which a double cannot hold exactly, so reading it back
  // unchanged shows it was never passed through floating point.
  ASSERT_TRUE(
      db.Execute("INSERT INTO t (a, b) VALUES (?, ?)", {nullptr, int64_t{-9007199254740993}}).ok);
  RecordSet row = db.Query("SELECT a, b, 7 AS seven FROM t");
  ASSERT_FALSE(row.AtEnd());
  EXPECT_EQ(row.Text("a"), "");
  EXPECT_EQ(row.Text("b"), "-9007199254740993");
  EXPECT_EQ(row.TextAt(1), "-9007199254740993");
  EXPECT_EQ(row.Integer("b"), int64_t{-9007199254740993});
  EXPECT_EQ(row.Text("seven"), "7");
  // Column indexes count from 0 in SELECT order, so the third column, seven, is index 2; an
  // unknown name gives -1.
  EXPECT_EQ(row.ColumnIndex("seven"), 2);
  EXPECT_EQ(row.ColumnIndex("missing"), -1);
  EXPECT_EQ(row.Text("missing"), "");
  // An index past the last column or below 0 reads as empty text instead of failing.
  EXPECT_EQ(row.TextAt(3), "");
  EXPECT_EQ(row.TextAt(-1), "");
  row.MoveNext();
  EXPECT_TRUE(row.AtEnd());
  // Once the set is at its end, every read gives empty text.
  EXPECT_EQ(row.Text("b"), "");
}

TEST_F(DatabaseTest, RowsAreReadForwardAndRecordSetsMoveAndClose) {
  Database db;
  CreateWithTable(db);
  for (const char* text : {"一", "二", "三"}) {
    ASSERT_TRUE(db.Execute("INSERT INTO t (a) VALUES (?)", {std::string(text)}).ok);
  }
  RecordSet rows = db.Query("SELECT a FROM t ORDER BY rowid");
  ASSERT_EQ(rows.Text("a"), "一");
  // Moving takes the statement and its current row with it, so the moved-from set is left empty.
  RecordSet moved = std::move(rows);
  EXPECT_TRUE(rows.AtEnd());  // NOLINT(bugprone-use-after-move): a moved-from set is empty
  EXPECT_EQ(rows.Text("a"), "");
  moved.MoveNext();
  EXPECT_EQ(moved.Text("a"), "二");
  RecordSet assigned = db.Query("SELECT 'other'");
  // Assignment releases the set's own 'other' query and takes over moved's position, which is
  // still the second row.
  assigned = std::move(moved);
  EXPECT_EQ(assigned.Text("a"), "二");
  assigned.MoveNext();
  EXPECT_EQ(assigned.TextAt(0), "三");
  // After Close, reads give empty text, and a further MoveNext keeps the set at its end.
  assigned.Close();
  EXPECT_TRUE(assigned.AtEnd());
  EXPECT_EQ(assigned.Text("a"), "");
  assigned.MoveNext();
  EXPECT_TRUE(assigned.AtEnd());

  // A record set may outlive its connection and still be released.
  RecordSet survivor = db.Query("SELECT a FROM t");
  // The connection closes while survivor still holds a statement on it; survivor.Close must still
  // release that statement.
  db.Close();
  survivor.Close();
  EXPECT_TRUE(survivor.AtEnd());
}

TEST_F(DatabaseTest, RejectedQueryIsAtEndAtOnce) {
  Database db;
  CreateWithTable(db);
  ASSERT_TRUE(db.Execute("INSERT INTO t (a) VALUES ('x')").ok);
  struct Case {
    const char* what;
    std::string sql;
    std::vector<SqlValue> parameters;
  };
  // Besides bad SQL, the cases cover parameter counts off by one in both directions and a second
  // statement after the first.
  const std::vector<Case> cases = {
      {"unknown column", "SELECT nope FROM t", {}},
      {"unknown table", "SELECT * FROM nowhere", {}},
      {"stray quote", "SELECT * FROM t WHERE a = 'it's'", {}},
      {"empty text", "", {}},
      {"blank text", "   ", {}},
      {"parameter not given", "SELECT * FROM t WHERE a = ?", {}},
      {"one parameter too many", "SELECT * FROM t", {std::string("x")}},
      {"second statement", "SELECT * FROM t; DELETE FROM t", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A refused query gives a set that is already at its end, and reading from it gives empty
    // text.
    RecordSet rows = db.Query(c.sql, c.parameters);
    EXPECT_TRUE(rows.AtEnd());
    EXPECT_EQ(rows.TextAt(0), "");
  }
  // The count is still 1, so the DELETE after the first statement in the last case never ran.
  EXPECT_EQ(Column(db.Query("SELECT count(*) FROM t"), 0), std::vector<std::string>{"1"});
}

// ---------------------------------------------------------------- changes

TEST_F(DatabaseTest, ExecuteReportsFailuresAndChangedRows) {
  Database db;
  CreateWithTable(db);
  // Failures include empty or blank text, a missing table, an unclosed quote, an unbound parameter
  // and two statements.
  for (const char* sql : {"", "  ", "INSERT INTO nowhere VALUES (1)", "UPDATE t SET a = 'x",
                          "DELETE FROM t WHERE a = ?", "DELETE FROM t; DELETE FROM t"}) {
    SCOPED_TRACE(sql);
    EXPECT_FALSE(db.Execute(sql).ok);
  }
  // Inserts b values 1, 2, 2, 3, so two rows share b = 2 for the UPDATE below.
  for (int64_t b : {1, 2, 2, 3}) {
    ASSERT_EQ(db.Execute("INSERT INTO t (a, b) VALUES ('row', ?)", {b}).changedRows, 1);
  }
  struct Case {
    const char* sql;
    int64_t b;
    int changed;
  };
  // Traced: b = 2 matches 2 rows, b = 9 matches none, and b = 1 removes one row, which leaves
  // three rows for the DELETE that follows.
  for (const Case& c : {Case{"UPDATE t SET a = 'two' WHERE b = ?", 2, 2},
                        Case{"UPDATE t SET a = 'none' WHERE b = ?", 9, 0},
                        Case{"DELETE FROM t WHERE b = ?", 1, 1}}) {
    SCOPED_TRACE(c.sql);
    Database::ExecuteResult result = db.Execute(c.sql, {c.b});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.changedRows, c.changed);
  }
  ASSERT_EQ(db.Execute("DELETE FROM t").changedRows, 3);
  // A statement that changes no row does not repeat the count of the one before it.
  Database::ExecuteResult created = db.Execute("CREATE TABLE u (x)");
  EXPECT_TRUE(created.ok);
  EXPECT_EQ(created.changedRows, 0);
}

// A failure keeps the reason that tells a missing file, a wrong password and a bad
// statement apart.
TEST_F(DatabaseTest, FailuresKeepTheirReasons) {
  Database db;
  // LastError keeps the engine's own wording, so the missing-file and wrong-password reasons can
  // be told apart by substring.
  EXPECT_FALSE(db.Open(PathOf("missing.db"), "right"));
  EXPECT_THAT(db.LastError(), HasSubstr("No such file"));
  fs::path good = PathOf("good.db");
  MakeEncrypted(good);
  EXPECT_FALSE(db.Open(good, "wrong"));
  EXPECT_THAT(db.LastError(), HasSubstr("not a database"));

  // A successful Create followed by a successful Execute leaves LastError empty, so a success
  // clears the reason kept from the earlier failure.
  CreateWithTable(db);
  EXPECT_TRUE(db.LastError().empty());
  struct Case {
    const char* sql;
    std::vector<SqlValue> parameters;
    const char* reason;
  };
  for (const Case& c : {Case{"INSERT INTO nowhere VALUES (1)", {}, "no such table: nowhere"},
                        Case{"DELETE FROM t WHERE a = ?", {}, "parameters do not fit"},
                        Case{"DELETE FROM t; DELETE FROM t", {}, "more than one statement"}}) {
    SCOPED_TRACE(c.sql);
    EXPECT_FALSE(db.Execute(c.sql, c.parameters).ok);
    EXPECT_THAT(db.LastError(), HasSubstr(c.reason));
  }
  // A refused Query sets LastError just as a refused Execute does.
  EXPECT_TRUE(db.Query("SELECT * FROM nowhere").AtEnd());
  EXPECT_THAT(db.LastError(), HasSubstr("no such table: nowhere"));
}

TEST_F(DatabaseTest, ExecuteScriptRunsEveryStatement) {
  Database db;
  CreateWithTable(db);
  EXPECT_TRUE(db.ExecuteScript("INSERT INTO t (a) VALUES ('1'); INSERT INTO t (a) VALUES ('2');"));
  // The script fails on its second statement, yet '3' is kept: the statements run in order and are
  // not undone together.
  EXPECT_FALSE(db.ExecuteScript("INSERT INTO t (a) VALUES ('3'); INSERT INTO nowhere VALUES (1);"));
  EXPECT_EQ(Column(db.Query("SELECT a FROM t ORDER BY rowid"), 0),
            (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(DatabaseTest, ATransactionLeftUncommittedIsRolledBackAndACommittedOneKept) {
  Database db;
  fs::path file = CreateWithTable(db);
  {
    // Left without Commit, the transaction's destructor rolls back the insert.
    Transaction discarded(db);
    ASSERT_TRUE(discarded.Began());
    ASSERT_TRUE(db.Execute("INSERT INTO t (a) VALUES ('discarded')").ok);
  }
  {
    Transaction kept(db);
    ASSERT_TRUE(kept.Began());
    ASSERT_TRUE(db.Execute("INSERT INTO t (a) VALUES ('kept')").ok);
    ASSERT_TRUE(kept.Commit());
    EXPECT_FALSE(kept.Commit());  // it is over: nothing more to commit
  }
  // Nothing was left open: another transaction begins at once.
  {
    // Began succeeds only if the earlier transactions ended completely, one by rollback and one by
    // commit.
    Transaction next(db);
    EXPECT_TRUE(next.Began());
  }
  db.Close();

  // Reopening reads from disk, which shows the committed row was written and the discarded one was
  // not.
  ASSERT_TRUE(db.Open(file, "secret"));
  EXPECT_EQ(Column(db.Query("SELECT a FROM t"), 0), std::vector<std::string>{"kept"});
}

TEST_F(DatabaseTest, ATransactionWithoutAConnectionNeitherBeginsNorCommits) {
  Database closed;
  // On a closed Database, Began is false and Commit has nothing to end.
  Transaction refused(closed);
  EXPECT_FALSE(refused.Began());
  EXPECT_FALSE(refused.Commit());
}

TEST_F(DatabaseTest, ChangeStampMovesOnlyWithChanges) {
  Database db;
  fs::path file = CreateWithTable(db);
  // A plain read must not move the stamp, so it changes only with writes.
  uint64_t first = db.ChangeStamp();
  Column(db.Query("SELECT * FROM t"), 0);
  EXPECT_EQ(db.ChangeStamp(), first);

  ASSERT_TRUE(db.Execute("INSERT INTO t (a) VALUES ('own')").ok);
  uint64_t afterOwn = db.ChangeStamp();
  EXPECT_NE(afterOwn, first);
  EXPECT_EQ(db.ChangeStamp(), afterOwn);

  // A second connection writes to the same file while db stays open; db's stamp must still notice
  // that write.
  Database other;
  ASSERT_TRUE(other.Open(file, "secret"));
  ASSERT_TRUE(other.Execute("INSERT INTO t (a) VALUES ('theirs')").ok);
  uint64_t afterTheirs = db.ChangeStamp();
  EXPECT_NE(afterTheirs, afterOwn);
  EXPECT_EQ(db.ChangeStamp(), afterTheirs);
}

}  // namespace
