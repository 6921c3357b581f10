/*
 * Exercises TableFile, a reader and writer of files with fixed-length records. A file has a
 * 116-byte header, a 72-byte descriptor per field, then records whose first four bytes mark them
 * live or deleted, with text held in GBK. Expected files are always built with NewTableBytes
 * through Table(), so the byte comparisons check that each change leaves exactly the file a fresh
 * build would give. Navigation is by 1-based record number. ResultOfChild and the forked writers
 * keep a process that hangs or is killed from stopping the run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtGlobal>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/TableFile.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Two fields: a Chinese name of 12 bytes and an ASCII one of 6; records are 22 bytes.
const std::vector<TableFile::Field> kFields = {{"名字", 12}, {"note", 6}};
// Offset of the first record: the 116-byte header plus two 72-byte descriptors gives 116 + 144 =
// 260, where the layout test puts record 1.
constexpr std::size_t kRecordsAt = 116 + 2 * 72;
constexpr double kStamp = 45056.0;  // 2023-05-08, 0x40E6000000000000

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void PutU32(std::string& bytes, std::size_t at, uint32_t value) {
  // The value is written little-endian: byte i gets bits 8i to 8i+7, so 22 becomes 16 00 00 00.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

std::string Table(const std::vector<std::vector<std::string>>& records) {
  auto bytes = TableFile::NewTableBytes(kFields, records, kStamp);
  // A refused build fails the calling test and yields an empty string, which no real table file
  // equals.
  EXPECT_TRUE(bytes.has_value());
  return bytes.value_or("");
}

// Runs `work` in a child process and returns its result, or nullopt when it has not
// returned within a generous bound: an open that hangs must fail its test, not stop the
// run.
std::optional<bool> ResultOfChild(const std::function<bool()>& work) {
  int result[2];
  if (::pipe(result) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  // The child answers with one byte, '1' or '0', over the pipe. It leaves through _exit so the
  // forked copy runs no atexit handlers or static destructors.
  if (child == 0) {
    ::close(result[0]);
    const char answer = work() ? '1' : '0';
    ::_exit(::write(result[1], &answer, 1) == 1 ? 0 : 1);
  }
  ::close(result[1]);
  pollfd waitFor{result[0], POLLIN, 0};
  char answer = 0;
  // poll waits up to 30 seconds. If the child dies without writing, the pipe closes and read
  // returns 0, so that case also counts as no answer.
  const bool answered = ::poll(&waitFor, 1, 30'000) == 1 && ::read(result[0], &answer, 1) == 1;
  ::close(result[0]);
  // The child is killed only when it gave no answer. It is then always reaped so that no zombie is
  // left.
  if (!answered) ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  if (!answered) return std::nullopt;
  return answer == '1';
}

std::vector<std::vector<std::string>> AllRecords(TableFile& table) {
  std::vector<std::vector<std::string>> records;
  // Reads both fields of every record from the first to AtEnd. Deleted records are included, since
  // Skip does not pass over them.
  for (table.GoFirst(); !table.AtEnd(); table.Skip()) {
    records.push_back({table.ReadField("名字"), table.ReadField("note")});
  }
  return records;
}

class TableFileTest : public ::testing::Test {
 protected:
  // QTemporaryDir deletes the folder and its contents when the fixture is destroyed.
  fs::path Dir() const { return dir_.path().toStdString(); }
  fs::path File() const { return Dir() / "t.edb"; }

  // Writes a table of the given records and opens it.
  TableFile& OpenWith(const std::vector<std::vector<std::string>>& records) {
    // Reuses the fixture's single table_, so each call replaces whatever table it had open.
    WriteBytes(File(), Table(records));
    EXPECT_TRUE(table_.Open(File()));
    return table_;
  }

  std::set<std::string> FolderEntries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir())) names.insert(entry.path().filename());
    return names;
  }

  QTemporaryDir dir_;
  TableFile table_;
};

// --- layout ----------------------------------------------------------------------------

TEST_F(TableFileTest, NewTableBytesLaysOutEveryByte) {
  auto bytes = TableFile::NewTableBytes(kFields, {{"张三", "ab"}, {"Li"}}, kStamp);
  ASSERT_TRUE(bytes.has_value());

  // Header and descriptors take 116 + 2 * 72 bytes and each record 22; every byte not put below
  // must be zero.
  std::string expected(116 + 2 * 72 + 2 * 22, '\0');
  auto put = [&](std::size_t at, std::initializer_list<int> values) {
    for (int v : values) expected[at++] = static_cast<char>(v);
  };
  put(0, {'W', 'E', 'D', 'B'});
  put(4, {0x00, 0x00});                                      // word at 4: 0
  put(6, {0x01, 0x00});                                      // word at 6: 1
  put(8, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE6, 0x40});  // 45056.0
  put(16, {0x02, 0x00, 0x00, 0x00});                         // two records
  put(20, {0x0A, 0x00, 0x00, 0x00});                         // word at 20: 10
  put(24, {0x16, 0x00, 0x00, 0x00});                         // record length 22
  put(112, {0x02, 0x00, 0x00, 0x00});                        // two fields
  // descriptor 1: "名字" in GBK, text, offset 4, width 12
  put(116, {0xC3, 0xFB, 0xD7, 0xD6});
  // After the 20-byte name, a descriptor holds three 32-bit words: type 10 for text, the offset
  // within the record, and the width.
  put(116 + 20, {0x0A, 0, 0, 0, 0x04, 0, 0, 0, 0x0C, 0, 0, 0});
  // descriptor 2: "note", text, offset 16, width 6
  put(188, {'n', 'o', 't', 'e'});
  // The second field starts at 16: the 4-byte record word plus the first field's 12 bytes.
  put(188 + 20, {0x0A, 0, 0, 0, 0x10, 0, 0, 0, 0x06, 0, 0, 0});
  // record 1: live, "张三" in GBK, "ab"
  put(260, {0x01, 0, 0, 0, 0xD5, 0xC5, 0xC8, 0xFD});
  put(260 + 16, {'a', 'b'});
  // record 2: live, "Li", the omitted note empty
  put(282, {0x01, 0, 0, 0, 'L', 'i'});

  EXPECT_EQ(*bytes, expected);
}

TEST_F(TableFileTest, NewTableBytesRefusesWhatTheLayoutCannotHold) {
  struct Case {
    const char* what;
    std::vector<TableFile::Field> fields;
    std::vector<std::vector<std::string>> records;
  };
  // Each refusal yields nullopt rather than a partial table.
  const std::vector<Case> cases = {
      {"no field", {}, {}},
      {"value longer than its field", kFields, {{"名字", "1234567"}}},
      {"value not in GBK", kFields, {{"😀", ""}}},
      {"more values than fields", kFields, {{"a", "b", "c"}}},
      {"field name over 20 bytes", {{"abcdefghijklmnopqrstu", 4}}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(TableFile::NewTableBytes(c.fields, c.records, kStamp).has_value()) << c.what;
  }
}

TEST_F(TableFileTest, OpensAndReadsEachRecordsFields) {
  TableFile& table = OpenWith({{"张三", "ab"}, {"Li", ""}, {"中文字", "xyz"}});
  EXPECT_TRUE(table.IsOpen());
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(AllRecords(table),
            (std::vector<std::vector<std::string>>{{"张三", "ab"}, {"Li", ""}, {"中文字", "xyz"}}));
  table.GoToRecord(1);
  // An unknown field name reads as empty rather than failing.
  EXPECT_EQ(table.ReadField("no such field"), "");
}

TEST_F(TableFileTest, TextStopsAtTheFirstZeroByte) {
  std::string bytes = Table({{"", ""}});
  // Overwrites the note's six bytes at record offset 16 with text that has zero bytes after 'ab'.
  std::memcpy(bytes.data() + kRecordsAt + 16, "ab\0cd\0", 6);
  WriteBytes(File(), bytes);
  ASSERT_TRUE(table_.Open(File()));
  table_.GoFirst();
  EXPECT_EQ(table_.ReadField("note"), "ab");
}

TEST_F(TableFileTest, FieldFillingItsWholeWidthReadsWhole) {
  // Values exactly as wide as their fields leave no zero byte, so reading has to stop at the
  // width.
  TableFile& table = OpenWith({{"中文字中文字", "abcdef"}});
  table.GoFirst();
  EXPECT_EQ(table.ReadField("名字"), "中文字中文字");
  EXPECT_EQ(table.ReadField("note"), "abcdef");
}

// --- navigation ------------------------------------------------------------------------

TEST_F(TableFileTest, EmptyTableIsAtEndEverywhere) {
  TableFile& table = OpenWith({});
  EXPECT_EQ(table.RecordCount(), 0);
  table.GoFirst();
  EXPECT_TRUE(table.AtEnd());
  // On an empty table the end position is record 1 (RecordCount + 1). Reads give empty, and
  // writes, deletes and modifies are refused; the file stays exactly as built.
  EXPECT_EQ(table.CurrentRecordNumber(), 1);
  EXPECT_EQ(table.ReadField("note"), "");
  EXPECT_FALSE(table.WriteField("note", "x"));
  EXPECT_FALSE(table.DeleteRecord());
  EXPECT_FALSE(table.ModifyRecord({"a", "b"}));
  EXPECT_EQ(ReadBytes(File()), Table({}));
}

TEST_F(TableFileTest, NavigationAcrossThreeRecords) {
  TableFile& table = OpenWith({{"a", ""}, {"b", ""}, {"c", ""}});
  struct Step {
    const char* what;
    std::function<void(TableFile&)> move;
    int number;
    bool atEnd;
  };
  // Any move to a number outside 1..3 lands on the end position 4 rather than being clamped to a
  // record. This covers 0, negative numbers and 99.
  const std::vector<Step> steps = {
      {"go first", [](TableFile& t) { t.GoFirst(); }, 1, false},
      {"skip", [](TableFile& t) { t.Skip(); }, 2, false},
      {"skip to last", [](TableFile& t) { t.Skip(); }, 3, false},
      {"skip from last", [](TableFile& t) { t.Skip(); }, 4, true},
      {"skip at end", [](TableFile& t) { t.Skip(); }, 4, true},
      {"go to 2", [](TableFile& t) { t.GoToRecord(2); }, 2, false},
      {"go to count + 1", [](TableFile& t) { t.GoToRecord(4); }, 4, true},
      {"go to 3", [](TableFile& t) { t.GoToRecord(3); }, 3, false},
      {"go to 0", [](TableFile& t) { t.GoToRecord(0); }, 4, true},
      {"go to 1", [](TableFile& t) { t.GoToRecord(1); }, 1, false},
      {"go to 99", [](TableFile& t) { t.GoToRecord(99); }, 4, true},
      {"go to -1", [](TableFile& t) { t.GoToRecord(-1); }, 4, true},
  };
  for (const Step& step : steps) {
    step.move(table);
    EXPECT_EQ(table.CurrentRecordNumber(), step.number) << step.what;
    EXPECT_EQ(table.AtEnd(), step.atEnd) << step.what;
    // Record n was built with the name 'a' + n - 1, so n = 2 gives 'b'; at the end the name reads
    // empty.
    const std::string expectedName = step.atEnd ? "" : std::string(1, 'a' + step.number - 1);
    EXPECT_EQ(table.ReadField("名字"), expectedName) << step.what;
  }
}

TEST_F(TableFileTest, FindExaminesEveryRecordFromTheFirst) {
  TableFile& empty = OpenWith({});
  int calls = 0;
  EXPECT_FALSE(empty.Find([&](TableFile&) {
    ++calls;
    return true;
  }));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(empty.AtEnd());

  TableFile& table = OpenWith({{"a", ""}, {"b", ""}, {"c", ""}});
  struct Case {
    int startAt;
    std::string wanted;
    bool found;
    std::vector<int> visited;
  };
  // Find starts at record 1 whatever the current record is. Starting at 3 still visits 1 first,
  // and starting at the end position 4 still finds 'c'. On no match the table is left at the end.
  const std::vector<Case> cases = {
      {3, "none", false, {1, 2, 3}}, {4, "none", false, {1, 2, 3}}, {3, "a", true, {1}},
      {2, "b", true, {1, 2}},        {4, "c", true, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    table.GoToRecord(c.startAt);
    std::vector<int> visited;
    const bool found = table.Find([&](TableFile& t) {
      visited.push_back(t.CurrentRecordNumber());
      return t.ReadField("名字") == c.wanted;
    });
    EXPECT_EQ(found, c.found) << c.wanted;
    EXPECT_EQ(visited, c.visited) << c.wanted;
    if (c.found) {
      EXPECT_EQ(table.ReadField("名字"), c.wanted);
    } else {
      EXPECT_TRUE(table.AtEnd());
    }
  }
}

// --- changes ---------------------------------------------------------------------------

TEST_F(TableFileTest, WriteFieldChangesOnlyThatFieldOnDisk) {
  TableFile& table = OpenWith({{"a", "1"}, {"b", "2"}});
  table.GoToRecord(2);
  ASSERT_TRUE(table.WriteField("名字", "李四"));
  // Comparing with a fresh build shows the other record and the other field are untouched.
  EXPECT_EQ(ReadBytes(File()), Table({{"a", "1"}, {"李四", "2"}}));
  // A shorter text leaves no trace of the longer one.
  ASSERT_TRUE(table.WriteField("名字", "x"));
  EXPECT_EQ(ReadBytes(File()), Table({{"a", "1"}, {"x", "2"}}));
  EXPECT_FALSE(table.WriteField("no such field", "x"));
}

TEST_F(TableFileTest, AppendAddsAnEmptyLiveRecordThatBecomesCurrent) {
  TableFile& table = OpenWith({{"a", "1"}});
  table.GoFirst();
  ASSERT_TRUE(table.AppendRecord());
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(table.CurrentRecordNumber(), 2);
  EXPECT_EQ(table.ReadField("名字"), "");
  EXPECT_FALSE(table.IsDeleted());
  ASSERT_TRUE(table.WriteField("note", "new"));
  // The appended record equals a built record whose name is empty, so an append leaves nothing but
  // its live word and zeros.
  EXPECT_EQ(ReadBytes(File()), Table({{"a", "1"}, {"", "new"}}));

  TableFile& empty = OpenWith({});
  ASSERT_TRUE(empty.AppendRecord());
  EXPECT_EQ(empty.CurrentRecordNumber(), 1);
  // Table({{}}) is one record with every field omitted, so both fields are built empty.
  EXPECT_EQ(ReadBytes(File()), Table({{}}));
}

TEST_F(TableFileTest, ModifyRecordKeepsOmittedFields) {
  TableFile& table = OpenWith({{"a", "1"}, {"b", "2"}});
  struct Case {
    std::vector<std::optional<std::string>> values;
    std::vector<std::string> expected;
  };
  // nullopt keeps the field's current value. The cases run in sequence on record 2, so each
  // expectation carries over what the case before it set.
  const std::vector<Case> cases = {
      {{std::nullopt, "new"}, {"b", "new"}},
      {{"名字", std::nullopt}, {"名字", "new"}},
      {{"c"}, {"c", "new"}},  // fewer values than fields: the rest kept
      {{std::nullopt, std::nullopt}, {"c", "new"}},
      {{"d", "e"}, {"d", "e"}},
  };
  table.GoToRecord(2);
  for (const Case& c : cases) {
    ASSERT_TRUE(table.ModifyRecord(c.values));
    EXPECT_EQ(ReadBytes(File()), Table({{"a", "1"}, c.expected}));
  }
  // Three values for two fields are refused as a whole, leaving record 2 as the last case set it.
  EXPECT_FALSE(table.ModifyRecord({"x", "y", "z"}));
  EXPECT_EQ(ReadBytes(File()), Table({{"a", "1"}, {"d", "e"}}));
}

TEST_F(TableFileTest, RefusedTextChangesNothing) {
  struct Case {
    const char* what;
    std::string field;
    std::string value;
    bool accepted;
  };
  // Widths are 6 bytes for note and 12 for the name, counted in GBK, where each Chinese character
  // takes two. For example, 'ab' plus two characters is 2 + 4 = 6 and fits, while 'abc' plus two
  // is 7. A NUL anywhere is refused, since reading stops at the first zero byte and would not give
  // the value back.
  const std::vector<Case> cases = {
      {"six ASCII bytes fit", "note", "abcdef", true},
      {"seven ASCII bytes", "note", "abcdefg", false},
      {"three Chinese characters fit", "note", "中文字", true},
      {"seven GBK bytes", "note", "中文字x", false},
      {"twelve bytes fit", "名字", "中文字中文字", true},
      {"thirteen bytes", "名字", "中文字中文字a", false},
      {"a two-byte character ending on the last byte", "note", "ab中文", true},
      {"a two-byte character across the last byte", "note", "abc中文", false},
      {"eleven bytes and a two-byte character", "名字", "a中文字中文字", false},
      {"trailing blanks are kept", "note", "ab   ", true},
      {"blanks only", "note", "  ", true},
      {"NUL first", "note", "\0abc"s, false},
      {"NUL inside", "名字", "admin\0x"s, false},
      {"NUL last", "note", "abc\0"s, false},
      {"NUL alone", "note", "\0"s, false},
      {"NUL inside, Chinese", "名字", "张三\0李"s, false},
      {"not in GBK", "名字", "😀", false},
      // GBK's converter drops tag characters without a word: the slot would read "ab".
      {"a character the conversion drops", "note", "ab\U000E0041", false},
      {"not UTF-8", "note", "\xff", false},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh one-record file, so an accepted write in one case cannot
    // affect the next.
    WriteBytes(File(), Table({{"a", "1"}}));
    ASSERT_TRUE(table_.Open(File()));
    table_.GoFirst();
    const std::string before = ReadBytes(File());
    // HoldsExactly at the field's width must agree with WriteField, ModifyRecord, AppendRecordWith
    // and NewTableBytes, so all four apply the same rule.
    EXPECT_EQ(TableFile::HoldsExactly(c.value, c.field == "note" ? 6 : 12), c.accepted) << c.what;
    EXPECT_EQ(table_.WriteField(c.field, c.value), c.accepted) << c.what;
    const std::vector<std::optional<std::string>> modify =
        c.field == "note" ? std::vector<std::optional<std::string>>{"b", c.value}
                          : std::vector<std::optional<std::string>>{c.value, "2"};
    EXPECT_EQ(table_.ModifyRecord(modify), c.accepted) << c.what;
    const std::vector<std::string> appended = c.field == "note"
                                                  ? std::vector<std::string>{"c", c.value}
                                                  : std::vector<std::string>{c.value, "3"};
    EXPECT_EQ(table_.AppendRecordWith(appended), c.accepted) << c.what;
    // Once accepted, record 1 holds the value from WriteField and then ModifyRecord, and record 2
    // holds the appended one.
    if (c.accepted) {
      table_.GoFirst();
      EXPECT_EQ(table_.ReadField(c.field), c.value) << c.what;
      table_.GoToRecord(2);
      EXPECT_EQ(table_.ReadField(c.field), c.value) << c.what;
    } else {
      EXPECT_EQ(ReadBytes(File()), before) << c.what;
      EXPECT_EQ(AllRecords(table_), (std::vector<std::vector<std::string>>{{"a", "1"}})) << c.what;
    }
    EXPECT_EQ(TableFile::NewTableBytes(kFields, {appended}, kStamp).has_value(), c.accepted)
        << c.what;
  }
}

TEST_F(TableFileTest, DeletedRecordsKeepTheirNumbersUntilPurged) {
  TableFile& table = OpenWith({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  table.GoToRecord(1);
  ASSERT_TRUE(table.DeleteRecord());
  EXPECT_TRUE(table.IsDeleted());
  EXPECT_EQ(table.RecordCount(), 3);
  EXPECT_EQ(AllRecords(table),
            (std::vector<std::vector<std::string>>{{"a", "1"}, {"b", "2"}, {"c", "3"}}));
  std::string expected = Table({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  // Deleting only zeroes the record's live word at offset 260; the fields stay on disk and still
  // read back.
  PutU32(expected, kRecordsAt, 0);
  EXPECT_EQ(ReadBytes(File()), expected);
  table.GoToRecord(2);
  EXPECT_FALSE(table.IsDeleted());

  // Purge rewrites the file without the deleted records and numbers the rest from 1.
  ASSERT_TRUE(table.PurgeDeleted());
  EXPECT_EQ(table.RecordCount(), 2);
  EXPECT_EQ(AllRecords(table), (std::vector<std::vector<std::string>>{{"b", "2"}, {"c", "3"}}));
  EXPECT_EQ(ReadBytes(File()), Table({{"b", "2"}, {"c", "3"}}));
}

TEST_F(TableFileTest, PurgeRemovesEveryDeletedRecordInOrder) {
  TableFile& table = OpenWith({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}, {"e", ""}});
  for (int number : {2, 4, 5}) {
    table.GoToRecord(number);
    ASSERT_TRUE(table.DeleteRecord());
  }
  ASSERT_TRUE(table.PurgeDeleted());
  EXPECT_EQ(ReadBytes(File()), Table({{"a", ""}, {"c", ""}}));
  // Nothing left to purge: nothing changes.
  ASSERT_TRUE(table.PurgeDeleted());
  EXPECT_EQ(ReadBytes(File()), Table({{"a", ""}, {"c", ""}}));

  for (int number : {1, 2}) {
    table.GoToRecord(number);
    ASSERT_TRUE(table.DeleteRecord());
  }
  ASSERT_TRUE(table.PurgeDeleted());
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_EQ(ReadBytes(File()), Table({}));
}

TEST_F(TableFileTest, ChangesKeepTheHeaderWordsAndTimeStampAsRead) {
  std::string bytes = Table({{"a", "1"}});
  // Puts nonzero words at 4, 6 and 20 where the builder writes 0, 1 and 10. The check below can
  // then tell values kept from the file apart from values regenerated on each change.
  PutU32(bytes, 4, 0x00090007);  // words at 4 and 6
  PutU32(bytes, 20, 11);
  const double stamp = 123.25;
  // The assertion after this copy confirms these eight bytes are 123.25 as the host stores a
  // double.
  std::memcpy(bytes.data() + 8, "\x00\x00\x00\x00\x00\xd0\x5e\x40", 8);
  ASSERT_EQ(bytes.substr(8, 8), std::string(reinterpret_cast<const char*>(&stamp), 8));
  WriteBytes(File(), bytes);
  ASSERT_TRUE(table_.Open(File()));
  table_.GoFirst();
  ASSERT_TRUE(table_.WriteField("note", "2"));
  ASSERT_TRUE(table_.AppendRecord());
  const std::string after = ReadBytes(File());
  ASSERT_GE(after.size(), 24u);
  // Bytes 4 to 15 cover the two header words and the stamp, and bytes 20 to 23 the word at 20. The
  // record count at 16 is left out because the append changes it.
  EXPECT_EQ(after.substr(4, 12), bytes.substr(4, 12));
  EXPECT_EQ(after.substr(20, 4), bytes.substr(20, 4));
}

TEST_F(TableFileTest, OpeningAnotherFileSwitchesTheTable) {
  WriteBytes(Dir() / "one.edb", Table({{"one", ""}}));
  WriteBytes(Dir() / "two.edb", Table({{"two", ""}, {"2", ""}}));
  ASSERT_TRUE(table_.Open(Dir() / "one.edb"));
  table_.GoFirst();
  ASSERT_TRUE(table_.Open(Dir() / "two.edb"));
  EXPECT_EQ(table_.RecordCount(), 2);
  table_.GoFirst();
  EXPECT_EQ(table_.ReadField("名字"), "two");
  ASSERT_TRUE(table_.WriteField("名字", "changed"));
  // Changes after the switch reach only two.edb.
  EXPECT_EQ(ReadBytes(Dir() / "one.edb"), Table({{"one", ""}}));
}

// --- malformed files -------------------------------------------------------------------

TEST_F(TableFileTest, MalformedFilesAreRefused) {
  const std::string good = Table({{"a", "1"}, {"b", "2"}});
  // Each case copies a good two-record table and overwrites one 32-bit word.
  auto with = [&](std::size_t at, uint32_t value) {
    std::string bytes = good;
    PutU32(bytes, at, value);
    return bytes;
  };
  constexpr std::size_t kSecondDescriptor = 116 + 72;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // In the second descriptor, +24 is the field offset and +28 the width. For example, width 7 at
  // offset 16 ends at 23, past the 22-byte record. A count of 3 needs 260 + 66 bytes, but the file
  // holds 304. The overflow cases check that an offset plus a width wrapping in 32 bits is not
  // taken as in range.
  const std::vector<Case> cases = {
      {"0-byte file", ""},
      {"wrong magic", "WEDC" + good.substr(4)},
      {"truncated header", good.substr(0, 100)},
      {"header without descriptors", good.substr(0, 116)},
      {"zero fields", with(112, 0)},
      {"field count huge", with(112, 0xFFFFFFFF)},
      {"descriptors beyond the file", with(112, 5)},
      {"zero record length", with(24, 0)},
      {"record length below the record word", with(24, 3)},
      {"field offset inside the record word", with(kSecondDescriptor + 24, 2)},
      {"field running past its record", with(kSecondDescriptor + 28, 7)},
      {"field offset past its record", with(kSecondDescriptor + 24, 40)},
      {"field offset plus width overflowing", with(kSecondDescriptor + 24, 0xFFFFFFF0)},
      {"field width overflowing", with(kSecondDescriptor + 28, 0xFFFFFFFF)},
      {"record count beyond the file", with(16, 3)},
      {"record count huge", with(16, 0xFFFFFFFF)},
      {"last record cut short", good.substr(0, good.size() - 1)},
      {"record length beyond the file", with(24, 1000)},
      {"field of another type", with(116 + 20, 3)},
      {"field name not GBK", with(116, 0x00FFFFFF)},
  };
  for (const Case& c : cases) {
    WriteBytes(File(), c.bytes);
    TableFile table;
    EXPECT_FALSE(table.Open(File())) << c.what;
    EXPECT_FALSE(table.IsOpen()) << c.what;
    // A failed open leaves the table closed: every query reads empty and every change is refused.
    EXPECT_EQ(table.RecordCount(), 0) << c.what;
    table.GoFirst();
    EXPECT_TRUE(table.AtEnd()) << c.what;
    EXPECT_EQ(table.ReadField("名字"), "") << c.what;
    EXPECT_FALSE(table.WriteField("名字", "x")) << c.what;
    EXPECT_FALSE(table.AppendRecord()) << c.what;
    // A refused file is never written to, not even by the refused change calls.
    EXPECT_EQ(ReadBytes(File()), c.bytes) << c.what;
  }
}

// A header may claim any record length; what it claims is allocated and written by every
// append, so only the length that the fields laid end to end take is accepted.
TEST_F(TableFileTest, RecordLengthMustBeWhatItsFieldsTake) {
  const std::string empty = Table({});
  auto with = [&](std::vector<std::pair<std::size_t, uint32_t>> changes) {
    std::string bytes = empty;
    for (const auto& [at, value] : changes) PutU32(bytes, at, value);
    return bytes;
  };
  constexpr std::size_t kFirst = 116, kSecond = 116 + 72;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Every case here is refused. The 4 GiB length with no records would otherwise be allocated by
  // an append. The large-width case has the fields meet end to end at 0xFFFFFFFE with a matching
  // length, and the last case matches a length just past kMostRecordLength, so fields that tile
  // the record are not enough on their own.
  const std::vector<Case> cases = {
      {"4 GiB record length, no records", with({{24, 0xFFFFFFFF}})},
      {"record longer than its fields", with({{24, 23}})},
      {"fields overlapping", with({{kSecond + 24, 10}})},
      {"a gap between the fields", with({{kSecond + 24, 17}, {24, 23}})},
      {"fields laid end to end over 4 GiB", with({{kFirst + 28, 0x7FFFFFFD},
                                                  {kSecond + 24, 0x80000001},
                                                  {kSecond + 28, 0x7FFFFFFD},
                                                  {24, 0xFFFFFFFE}})},
      {"fields laid end to end past the longest record",
       with({{kSecond + 28, TableFile::kMostRecordLength},
             {24, TableFile::kMostRecordLength + 16}})},
  };
  for (const Case& c : cases) {
    WriteBytes(File(), c.bytes);
    TableFile table;
    ASSERT_FALSE(table.Open(File())) << c.what;
    EXPECT_FALSE(table.AppendRecord()) << c.what;
    EXPECT_EQ(ReadBytes(File()), c.bytes) << c.what;
    EXPECT_THAT(table.LastError(), testing::HasSubstr("not a well-formed table file")) << c.what;
  }

  // The same two fields in the other order, and a record that fills the longest length.
  WriteBytes(File(), with({{kFirst + 24, 10}, {kSecond + 24, 4}}));
  // The file just written puts the note at 4..9 and the name at 10..21. This order is accepted
  // because the fields still tile the 22-byte record.
  EXPECT_TRUE(table_.Open(File()));
  // The note widened to end exactly at kMostRecordLength (16 + kMost - 16). A length at the limit
  // is accepted and an append of that size succeeds.
  WriteBytes(File(), with({{kSecond + 28, TableFile::kMostRecordLength - 16},
                           {24, TableFile::kMostRecordLength}}));
  ASSERT_TRUE(table_.Open(File()));
  EXPECT_TRUE(table_.AppendRecord());
  // A single field as wide as the limit, plus the 4-byte record word, exceeds it, so the builder
  // refuses.
  EXPECT_FALSE(TableFile::NewTableBytes({{"a", TableFile::kMostRecordLength}}, {}, kStamp));
}

TEST_F(TableFileTest, MissingFileOrFolderIsRefusedWithItsReason) {
  EXPECT_FALSE(table_.Open(Dir() / "missing.edb"));
  // The message carries the system's text for the error as well as the path.
  EXPECT_THAT(table_.LastError(), testing::HasSubstr(std::strerror(ENOENT)));
  EXPECT_THAT(table_.LastError(), testing::HasSubstr("missing.edb"));
  // The temporary folder is a directory, so it is refused as not a regular file, and the missing
  // file is not created.
  EXPECT_FALSE(table_.Open(Dir()));
  EXPECT_THAT(table_.LastError(), testing::HasSubstr("not a regular file"));
  EXPECT_FALSE(table_.IsOpen());
  EXPECT_FALSE(fs::exists(Dir() / "missing.edb"));
}

TEST_F(TableFileTest, FailureIsWrittenToStandardErrorAsAWarning) {
  // Only a lambda without captures converts to a QtMessageHandler function pointer, so the
  // messages are collected in a static.
  static std::vector<std::pair<QtMsgType, QString>> messages;
  messages.clear();
  const QtMessageHandler previous =
      qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        messages.emplace_back(type, text);
      });
  EXPECT_FALSE(table_.Open(Dir() / "missing.edb"));
  // Restored before the assertions, since a failing ASSERT would return and leave the capture
  // installed.
  qInstallMessageHandler(previous);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, QtWarningMsg);
  EXPECT_EQ(messages[0].second.toStdString(), table_.LastError());
}

TEST_F(TableFileTest, FileThatIsNotARegularFileIsRefusedAtOnce) {
  const fs::path fifo = Dir() / "zh.edb";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opened in a child because opening a FIFO for reading can block until a writer appears. A
  // blocked child is then killed instead of stalling the run.
  const std::optional<bool> opened = ResultOfChild([&] {
    TableFile table;
    return table.Open(fifo);
  });
  ASSERT_TRUE(opened.has_value()) << "opening a FIFO did not return";
  EXPECT_FALSE(*opened);
  EXPECT_TRUE(fs::is_fifo(fifo));

  // Replaced by a FIFO while open: the next read closes the table instead of waiting.
  TableFile& table = OpenWith({{"a", "1"}});
  // The forked child has its own copy of the open table. It swaps the file for a FIFO and asks for
  // the count, which must close the table rather than block. Returning true on a failed mkfifo
  // makes that setup failure fail the test.
  const std::optional<bool> read = ResultOfChild([&] {
    fs::remove(File());
    if (::mkfifo(File().c_str(), 0600) != 0) return true;
    return table.RecordCount() != 0 || table.IsOpen();
  });
  ASSERT_TRUE(read.has_value()) << "reading a FIFO did not return";
  EXPECT_FALSE(*read);
}

TEST_F(TableFileTest, FailedOpenClosesATableThatWasOpen) {
  TableFile& table = OpenWith({{"a", "1"}});
  // Only the four magic bytes, so the header is cut short.
  WriteBytes(Dir() / "bad.edb", "WEDB");
  EXPECT_FALSE(table.Open(Dir() / "bad.edb"));
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_FALSE(table.AppendRecord());
}

TEST_F(TableFileTest, BytesAfterTheLastRecordAreIgnored) {
  // Bytes past the last record are read past, and the append's rewrite drops them, leaving exactly
  // a built two-record table.
  WriteBytes(File(), Table({{"a", "1"}}) + "trailing");
  ASSERT_TRUE(table_.Open(File()));
  EXPECT_EQ(AllRecords(table_), (std::vector<std::vector<std::string>>{{"a", "1"}}));
  ASSERT_TRUE(table_.AppendRecord());
  EXPECT_EQ(ReadBytes(File()), Table({{"a", "1"}, {}}));
}

// --- several handles, crash safety -----------------------------------------------------

TEST_F(TableFileTest, TwoHandlesSeeEachOthersChanges) {
  WriteBytes(File(), Table({{"a", "1"}, {"b", "2"}}));
  TableFile first, second;
  ASSERT_TRUE(first.Open(File()));
  ASSERT_TRUE(second.Open(File()));
  second.GoToRecord(2);
  EXPECT_EQ(second.ReadField("名字"), "b");

  first.GoToRecord(2);
  ASSERT_TRUE(first.WriteField("名字", "changed"));
  // There is no reopen here: each read picks up the other handle's write, so a handle does not
  // keep records from an earlier read.
  EXPECT_EQ(second.ReadField("名字"), "changed");

  ASSERT_TRUE(second.AppendRecord());
  ASSERT_TRUE(second.WriteField("名字", "third"));
  EXPECT_EQ(first.RecordCount(), 3);
  first.GoToRecord(3);
  EXPECT_EQ(first.ReadField("名字"), "third");

  // Each handle writes on top of the other's latest table, losing nothing.
  first.GoToRecord(1);
  ASSERT_TRUE(first.WriteField("note", "x"));
  second.GoToRecord(1);
  ASSERT_TRUE(second.WriteField("名字", "y"));
  // Both writes survive in record 1. Each handle worked from the latest file rather than writing
  // back its own stale copy.
  EXPECT_EQ(ReadBytes(File()), Table({{"y", "x"}, {"changed", "2"}, {"third"}}));

  // Deletion and purge by one renumber the records for the other.
  first.GoToRecord(1);
  ASSERT_TRUE(first.DeleteRecord());
  second.GoToRecord(1);
  EXPECT_TRUE(second.IsDeleted());
  ASSERT_TRUE(second.PurgeDeleted());
  // first sees the renumbering after the other handle's purge: 'changed' is now record 1.
  EXPECT_EQ(AllRecords(first),
            (std::vector<std::vector<std::string>>{{"changed", "2"}, {"third", ""}}));
}

TEST_F(TableFileTest, HandleSeesAFileReplacedInPlace) {
  TableFile& table = OpenWith({{"a", "1"}});
  // A writer that rewrites the same file rather than renaming over it; the size changes.
  WriteBytes(File(), Table({{"a", "1"}, {"b", "2"}}));
  // The count follows the file's new size without a reopen.
  EXPECT_EQ(table.RecordCount(), 2);
  table.GoToRecord(2);
  EXPECT_EQ(table.ReadField("名字"), "b");
}

TEST_F(TableFileTest, FileDeletedOrSpoiledByOthersClosesTheTable) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> spoil;
  };
  // Truncating to 50 bytes cuts into the 116-byte header, and 400 bytes of 'x' lack the magic.
  const std::vector<Case> cases = {
      {"deleted", [](const fs::path& p) { fs::remove(p); }},
      {"truncated", [](const fs::path& p) { fs::resize_file(p, 50); }},
      {"replaced by garbage",
       [](const fs::path& p) {
         fs::remove(p);
         WriteBytes(p, std::string(400, 'x'));
       }},
  };
  for (const Case& c : cases) {
    TableFile& table = OpenWith({{"a", "1"}});
    table.GoFirst();
    c.spoil(File());
    // The first read after the spoiling notices it and closes the table. From then on it behaves
    // like a failed open.
    EXPECT_EQ(table.ReadField("名字"), "") << c.what;
    EXPECT_FALSE(table.IsOpen()) << c.what;
    EXPECT_EQ(table.RecordCount(), 0) << c.what;
    EXPECT_FALSE(table.WriteField("名字", "x")) << c.what;
    EXPECT_FALSE(table.AppendRecord()) << c.what;
  }
}

TEST_F(TableFileTest, EveryChangeLeavesExactlyTheNewTableAndNoTemporaryFile) {
  TableFile& table = OpenWith({{"a", "1"}, {"b", "2"}});
  struct Step {
    const char* what;
    std::function<bool(TableFile&)> change;
    std::vector<std::vector<std::string>> expected;
  };
  // The steps run in order on one table, each expectation building on the last. In each lambda the
  // comma operator moves first and returns only the change's result.
  const std::vector<Step> steps = {
      {"write field",
       [](TableFile& t) { return t.GoToRecord(1), t.WriteField("名字", "张三"); },
       {{"张三", "1"}, {"b", "2"}}},
      {"append", [](TableFile& t) { return t.AppendRecord(); }, {{"张三", "1"}, {"b", "2"}, {}}},
      {"modify",
       [](TableFile& t) {
         return t.GoToRecord(3), t.ModifyRecord({"c", std::nullopt});
       },
       {{"张三", "1"}, {"b", "2"}, {"c"}}},
      {"delete and purge",
       [](TableFile& t) { return t.GoToRecord(2), t.DeleteRecord() && t.PurgeDeleted(); },
       {{"张三", "1"}, {"c"}}},
  };
  for (const Step& step : steps) {
    ASSERT_TRUE(step.change(table)) << step.what;
    const std::string onDisk = ReadBytes(File());
    EXPECT_EQ(onDisk, Table(step.expected)) << step.what;
    TableFile fresh;
    ASSERT_TRUE(fresh.Open(File())) << step.what;
    EXPECT_EQ(AllRecords(fresh), AllRecords(table)) << step.what;
    // After each change only the table and its lock file remain; a leftover temporary copy would
    // show as a third entry.
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"t.edb", ".t.edb.lock"})) << step.what;
  }
}

// A writer killed at an arbitrary moment leaves a table that opens, each of whose records is
// wholly as before or wholly as after one of its changes.
TEST_F(TableFileTest, WriterKilledMidwayLeavesWholeRecords) {
  constexpr int kRecords = 4;
  // Every record starts with g0 in both fields.
  WriteBytes(File(), Table(std::vector<std::vector<std::string>>(kRecords, {"g0", "g0"})));

  int notify[2];
  ASSERT_EQ(::pipe(notify), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(notify[0]);
    TableFile writer;
    if (!writer.Open(File())) ::_exit(2);
    // The writer loops until killed, making one ModifyRecord per record per generation and sending
    // one byte after each. Exit codes 2 to 4 would mark its own failures.
    for (int generation = 1;; ++generation) {
      // Both fields carry the generation and change in one write.
      const std::string tag = "g" + std::to_string(generation);
      for (int number = 1; number <= kRecords; ++number) {
        writer.GoToRecord(number);
        if (!writer.ModifyRecord({tag, tag})) ::_exit(3);
        if (::write(notify[1], "x", 1) != 1) ::_exit(4);
      }
    }
  }
  ::close(notify[1]);

  // Let it make a number of changes, then kill it with no chance to tidy up.
  constexpr int kChangesBeforeKill = 41;
  int seen = 0;
  while (seen < kChangesBeforeKill) {
    pollfd waitFor{notify[0], POLLIN, 0};
    // A poll timeout or error stops the wait. The check on `seen` below then reports the writer as
    // stopped early.
    if (::poll(&waitFor, 1, 30'000) <= 0) break;  // bounded wait on a stuck child
    char buffer[64];
    // One read may return several notification bytes, so `seen` counts bytes and may go past 41.
    const ssize_t got = ::read(notify[0], buffer, sizeof buffer);
    if (got <= 0) break;
    seen += static_cast<int>(got);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(notify[0]);
  ASSERT_GE(seen, kChangesBeforeKill) << "the writer stopped early, status " << status;
  // Shows the writer died from the kill and did not exit on a failure of its own.
  ASSERT_TRUE(WIFSIGNALED(status));

  TableFile after;
  ASSERT_TRUE(after.Open(File()));
  ASSERT_EQ(after.RecordCount(), kRecords);
  int changed = 0;
  for (const auto& record : AllRecords(after)) {
    // A record written in part would have mismatched fields. Equal fields show that each
    // ModifyRecord landed whole.
    EXPECT_EQ(record[0], record[1]);
    EXPECT_EQ(record[0].substr(0, 1), "g");
    if (record[0] != "g0") ++changed;
  }
  EXPECT_EQ(changed, kRecords);  // at least 41 changes went over every record
  // Only the table, its lock file and at most one orphaned temporary file remain, and
  // the next change clears the orphan.
  std::set<std::string> entries = FolderEntries();
  EXPECT_EQ(entries.count("t.edb"), 1u);
  // The kill may land after a temporary copy was written but before its rename, so one orphan is
  // allowed.
  EXPECT_LE(entries.size(), 3u);
  after.GoFirst();
  ASSERT_TRUE(after.WriteField("note", "last"));
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"t.edb", ".t.edb.lock"}));
}

// A writer stopped between its temporary file and the rename (here by the file-size limit,
// in the middle of writing) leaves a copy that only its owner can read, and the next
// writer of the table removes it.
TEST_F(TableFileTest, TemporaryFileOfAKilledWriterIsOwnerOnlyAndRemovedByTheNextWriter) {
  const std::vector<std::vector<std::string>> records(50, {"名字", "note"});
  // Fifty records make the file large enough that half its size cuts the temporary copy midway.
  WriteBytes(File(), Table(records));
  const fs::perms tableMode = fs::perms::owner_read | fs::perms::owner_write |
                              fs::perms::group_read | fs::perms::others_read;
  fs::permissions(File(), tableMode);
  auto orphans = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(Dir())) {
      if (entry.path().filename().string().starts_with(".t.edb.tmp-")) found.push_back(entry);
    }
    return found;
  };

  for (int writer = 1; writer <= 3; ++writer) {
    SCOPED_TRACE(writer);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Under umask 022 a new file may still be readable by group and others, so owner-only
    // permissions on the copy must come from the writer itself.
    if (child == 0) {
      ::umask(022);
      // No core file is left when SIGXFSZ kills the child.
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      TableFile table;
      if (!table.Open(File())) ::_exit(2);
      // The soft limit is half the table's size. With SIGXFSZ at its default action, the process
      // dies as soon as a write would cross it, leaving the temporary file partly written.
      const rlimit halfTheTable{ReadBytes(File()).size() / 2, RLIM_INFINITY};
      ::signal(SIGXFSZ, SIG_DFL);
      ::setrlimit(RLIMIT_FSIZE, &halfTheTable);
      table.GoFirst();
      table.WriteField("note", "x");
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Reaching _exit(3) would mean the write finished under the limit, so only death by SIGXFSZ is
    // accepted.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;

    // Only the last killed writer's copy is there: each writer cleared the one before.
    const std::vector<fs::path> left = orphans();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(fs::status(left[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // The table itself is never touched by a killed writer.
    EXPECT_EQ(ReadBytes(File()), Table(records));
  }

  TableFile& table = OpenWith(records);
  table.GoFirst();
  ASSERT_TRUE(table.WriteField("note", "after"));
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"t.edb", ".t.edb.lock"}));
  EXPECT_EQ(fs::status(File()).permissions(), tableMode);  // the table keeps its own
}

// Two processes registering at once, each appending a record and then writing its fields
// (the way registration does): every record that was reported written is in the file,
// whole.
TEST_F(TableFileTest, WritersInTwoProcessesLoseNoRecord) {
  constexpr int kRecordsPerWriter = 100;
  WriteBytes(File(), Table({{"first", "0"}}));
  std::vector<pid_t> writers;
  for (const char* name : {"a", "b"}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TableFile table;
      if (!table.Open(File())) ::_exit(2);
      for (int i = 0; i < kRecordsPerWriter; ++i) {
        const std::string tag = name + std::to_string(i);
        // The append and the two field writes are separate calls, so the other process may append
        // in between. Each WriteField must still land on the record this handle appended.
        if (!table.AppendRecord() || !table.WriteField("名字", tag) ||
            !table.WriteField("note", tag)) {
          ::_exit(3);
        }
      }
      ::_exit(0);
    }
    writers.push_back(child);
  }
  for (const pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }

  TableFile after;
  ASSERT_TRUE(after.Open(File()));
  std::multiset<std::string> names;
  for (const auto& record : AllRecords(after)) {
    // Both fields of a record carry the same tag, and 'first' keeps its note '0', so no write
    // landed on another process's record.
    EXPECT_EQ(record[0] == "first" ? "0" : record[0], record[1]);
    names.insert(record[0]);
  }
  std::multiset<std::string> expected = {"first"};
  for (const char* name : {"a", "b"}) {
    for (int i = 0; i < kRecordsPerWriter; ++i) expected.insert(name + std::to_string(i));
  }
  // A multiset, so that a lost or duplicated tag changes the comparison.
  EXPECT_EQ(names, expected) << names.size() << " of " << expected.size() << " records kept";
}

}  // namespace
