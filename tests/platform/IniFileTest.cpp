/*
 * Tests the settings-file calls ReadIniValue, WriteIniValue and HasIniKey against a file named
 * date.ini in a temporary folder. The fixture gives each test its own folder, because gtest builds
 * a new fixture and so a new QTemporaryDir for every test. Its raw helpers write and read bytes
 * around the calls under test, so contents those calls would never produce can be set up and
 * results compared byte for byte. Table-driven cases cover reading, in-place edits and refused
 * writes, followed by a FIFO, two forked writers and a missing folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {

// GBK bytes of the texts used below.
const std::string kThemeModeGbk = "\xD6\xF7\xCC\xE2\xC4\xA3\xCA\xBD";  // 主题模式
// These constants are spliced between ASCII pieces to build file contents, so the expected file
// bytes need no conversion call of their own.
const std::string kTrueGbk = "\xD5\xE6";                               // 真
const std::string kFalseGbk = "\xBC\xD9";                              // 假

class IniFileTest : public testing::Test {
 protected:
  // A failed ASSERT here ends the test before its body runs; only the path of date.ini is set, and
  // the file itself does not exist until a test writes it.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = fs::path(dir_.path().toStdString());
    file_ = folder_ / "date.ini";
  }

  // Binary mode keeps CR and LF bytes as given, and trunc drops the previous case's content. This
  // is how lone CRs and bytes that are not GBK get into the file.
  void WriteRaw(const std::string& bytes) {
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good());
  }

  // Reads the whole file as bytes; if the file is missing, the stream fails and the result is an
  // empty string.
  std::string ReadRaw() const {
    std::ifstream in(file_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Only file names are kept, in a set, so order does not matter; tests use it to spot leftover
  // temporary or lock files.
  std::set<std::string> FolderEntries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  QTemporaryDir dir_;
  fs::path folder_;
  fs::path file_;
};

// A read of a missing file returns an empty string and must not create the file as a side effect.
TEST_F(IniFileTest, MissingFileReadsEmpty) {
  EXPECT_EQ(ReadIniValue(file_, "date", "Color"), "");
  EXPECT_FALSE(fs::exists(file_));
}

struct ReadCase {
  const char* name;
  std::string content;
  std::string section;
  std::string key;
  std::string expected;
};

// The value is everything after the first '=', blanks included, while the key must match exactly.
// The first match within the asked section wins, and a section met again is searched again. A lone
// CR ends a line, and CR CR LF counts as two line ends.
const ReadCase kReadCases[] = {
    {"plain", "[date]\r\nColor=255\r\n", "date", "Color", "255"},
    {"trailing blank kept", "[date]\r\nText=abc \r\n", "date", "Text", "abc "},
    {"leading blank kept", "[date]\r\nText= abc\r\n", "date", "Text", " abc"},
    {"equals inside value", "[date]\r\nip=a=b=c\r\n", "date", "ip", "a=b=c"},
    {"key is case-sensitive", "[date]\r\nColor=1\r\n", "date", "color", ""},
    {"section is case-sensitive", "[date]\r\nColor=1\r\n", "Date", "Color", ""},
    {"key is not trimmed", "[date]\r\n Color=1\r\n", "date", "Color", ""},
    {"blank in key is part of it", "[date]\r\n Color=1\r\n", "date", " Color", "1"},
    {"bare LF", "[date]\nColor=255\nText=x\n", "date", "Text", "x"},
    {"last line without line end", "[date]\r\nColor=7", "date", "Color", "7"},
    {"GBK key and value", "[date]\r\n" + kThemeModeGbk + "=" + kTrueGbk + "\r\n", "date",
     "主题模式", "真"},
    {"key of the asked section", "[a]\r\nk=1\r\n[b]\r\nk=2\r\n", "b", "k", "2"},
    {"first of two keys", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},
    {"section met twice", "[a]\r\nx=1\r\n[b]\r\n[a]\r\nk=3\r\n", "a", "k", "3"},
    {"missing section", "[a]\r\nk=1\r\n", "b", "k", ""},
    {"missing key", "[a]\r\nk=1\r\n", "a", "j", ""},
    {"key before any section", "k=0\r\n[a]\r\nx=1\r\n", "a", "k", ""},
    {"key only in another section", "[a]\r\nk=1\r\n[b]\r\nx=2\r\n", "b", "k", ""},
    {"a line not GBK spoils no other key", "[a]\r\nk=1\r\nj=\xFF\xFF\r\nm=2\r\n", "a", "m", "2"},
    {"a line not GBK reads as missing", "[a]\r\nj=\xFF\xFF\r\n", "a", "j", ""},
    {"a header not GBK opens no section", "[a]\r\n[b\x81]\r\nk=1\r\n", "a", "k", "1"},
    {"lone CR line ends", "[date]\rColor=255\rText=x\r", "date", "Text", "x"},
    {"lone CR ends the value", "[date]\r\nfoo=1\rbar=2\r\n", "date", "foo", "1"},
    {"key after a lone CR", "[date]\r\nfoo=1\rbar=2\r\n", "date", "bar", "2"},
    {"mixed line ends", "[date]\nA=1\r\nB=2\rC=3", "date", "C", "3"},
    {"CR CR LF is two line ends", "[date]\r\r\nA=1\r\n", "date", "A", "1"},
};

// Every case overwrites the same file, so no case depends on the one before it.
TEST_F(IniFileTest, ReadsValuesExactly) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    WriteRaw(c.content);
    EXPECT_EQ(ReadIniValue(file_, c.section, c.key), c.expected);
  }
}

// A write that creates the file adds a header and a key line, both encoded as GBK and ended with
// CRLF.
TEST_F(IniFileTest, NewFileIsGbkWithCrLf) {
  ASSERT_TRUE(WriteIniValue(file_, "date", "主题模式", "真"));
  EXPECT_EQ(ReadRaw(), "[date]\r\n" + kThemeModeGbk + "=" + kTrueGbk + "\r\n");
  EXPECT_EQ(ReadIniValue(file_, "date", "主题模式"), "真");
}

// Each write replaces the previous value of Text, so after the loop it holds the last value,
// "x\ty"; the reads below rely on that.
TEST_F(IniFileTest, ValuesRoundTripExactly) {
  const std::string values[] = {"abc ", "  both  ", "a=b=c", "", "主题模式=真", "x\ty"};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(WriteIniValue(file_, "date", "Text", value));
    EXPECT_EQ(ReadIniValue(file_, "date", "Text"), value);
  }
  // Keys differing in case or by a blank are distinct keys.
  ASSERT_TRUE(WriteIniValue(file_, "date", "text", "lower"));
  ASSERT_TRUE(WriteIniValue(file_, "date", "Text ", "blank"));
  EXPECT_EQ(ReadIniValue(file_, "date", "Text"), "x\ty");
  EXPECT_EQ(ReadIniValue(file_, "date", "text"), "lower");
  EXPECT_EQ(ReadIniValue(file_, "date", "Text "), "blank");
}

struct EditCase {
  const char* name;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

// Per these cases, a new key goes right after the last line of its section, ahead of any blank
// line (z=3 lands before the empty line). A new section always uses CRLF, even in a file of lone
// CRs, and a last line without a line end gets one first.
const EditCase kEditCases[] = {
    {"replace keeps comments, other keys, sections and order",
     "; settings\r\n[date]\r\nColor=1\r\nText=old \r\nzc=2\r\n\r\n[foms]\r\nExport file "
     "path=/x\r\n",
     "date", "Text", "new",
     "; settings\r\n[date]\r\nColor=1\r\nText=new\r\nzc=2\r\n\r\n[foms]\r\nExport file "
     "path=/x\r\n"},
    {"replace keeps GBK lines byte for byte",
     "[date]\r\n" + kThemeModeGbk + "=" + kFalseGbk + "\r\nColor=1\r\n", "date", "Color", "2",
     "[date]\r\n" + kThemeModeGbk + "=" + kFalseGbk + "\r\nColor=2\r\n"},
    {"replace a GBK key", "[date]\r\n" + kThemeModeGbk + "=" + kFalseGbk + "\r\nColor=1\r\n",
     "date", "主题模式", "真", "[date]\r\n" + kThemeModeGbk + "=" + kTrueGbk + "\r\nColor=1\r\n"},
    {"replace only the first of two", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "9",
     "[a]\r\nk=9\r\nk=2\r\n"},
    {"replace in the asked section only", "[a]\r\nk=1\r\n[b]\r\nk=2\r\n", "b", "k", "9",
     "[a]\r\nk=1\r\n[b]\r\nk=9\r\n"},
    {"bare LF lines kept", "[a]\nx=1\ny=2\n", "a", "x", "9", "[a]\nx=9\ny=2\n"},
    {"add key at the end of its section", "[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n", "a", "z", "3",
     "[a]\r\nx=1\r\nz=3\r\n\r\n[b]\r\ny=2\r\n"},
    {"add key to a section with no keys", "[a]\r\n[b]\r\ny=2\r\n", "a", "z", "3",
     "[a]\r\nz=3\r\n[b]\r\ny=2\r\n"},
    {"add key after a last line without line end", "[a]\r\nx=1", "a", "z", "3",
     "[a]\r\nx=1\r\nz=3\r\n"},
    {"add key differing only in case", "[a]\r\nColor=1\r\n", "a", "color", "2",
     "[a]\r\nColor=1\r\ncolor=2\r\n"},
    {"add section at the end", "; top\r\n[a]\r\nx=1\r\n", "b", "k", "v",
     "; top\r\n[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"add section after a last line without line end", "[a]\r\nx=1", "b", "k", "v",
     "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
    {"add section to an empty file", "", "foms", "Export file path", "/home/x ",
     "[foms]\r\nExport file path=/home/x \r\n"},
    {"add key after a last line ending in a lone CR", "[a]\r\nfoo=1\r", "a", "bar", "2",
     "[a]\r\nfoo=1\rbar=2\r\n"},
    {"lone CR lines kept", "[a]\rx=1\ry=2\r", "a", "x", "9", "[a]\rx=9\ry=2\r"},
    {"add section after lone CR lines", "[a]\rx=1\r", "b", "k", "v", "[a]\rx=1\r[b]\r\nk=v\r\n"},
};

// After every successful write the folder holds the file and its lock file ".date.ini.lock". The
// lock file stays after the writes are done.
TEST_F(IniFileTest, RewriteChangesOnlyTheKeyLine) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    WriteRaw(c.before);
    ASSERT_TRUE(WriteIniValue(file_, c.section, c.key, c.value));
    EXPECT_EQ(ReadRaw(), c.after);
    EXPECT_EQ(ReadIniValue(file_, c.section, c.key), c.value);
  }
  // No temporary file is left beside the settings, only the lock file of its writers.
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"date.ini", ".date.ini.lock"}));
}

struct RefusedCase {
  const char* name;
  std::string section;
  std::string key;
  std::string value;
};

// Writes are refused for text that GBK cannot hold, bytes that are not UTF-8, a line break inside
// a value, or an '=' in a key.
const RefusedCase kRefusedCases[] = {
    {"value outside GBK", "date", "Text", "笑😀"},
    {"key outside GBK", "date", "한", "1"},
    {"section outside GBK", "😀", "Text", "1"},
    {"value not UTF-8", "date", "Text", "\xFF"},
    {"line break in value", "date", "Text", "a\r\nColor=0"},
    {"equals in key", "date", "a=b", "1"},
};

// The file is reset before each case. At the end the folder holds only date.ini, so a refused
// write leaves no lock file either.
TEST_F(IniFileTest, RefusedWriteLeavesFileUntouched) {
  const std::string before = "[date]\r\nText=keep\r\n";
  for (const RefusedCase& c : kRefusedCases) {
    SCOPED_TRACE(c.name);
    WriteRaw(before);
    EXPECT_FALSE(WriteIniValue(file_, c.section, c.key, c.value));
    EXPECT_EQ(ReadRaw(), before);
  }
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"date.ini"});
}

// One spoiled byte on the ip line must not switch registration and the skin off.
TEST_F(IniFileTest, LineThatIsNotGbkIsSkippedAndKeptByteForByte) {
  // The literal is split so that '0' starts a new literal; written as "\xFF0", the hex escape
  // would swallow the '0'.
  const std::string spoiled =
      "ip=192.168.1.\xFF"
      "0";
  // The [foms] section ends on the spoiled line with no line end, so the later write to foms must
  // add one before appending its key.
  WriteRaw("[date]\r\nColor=1\r\n" + spoiled + "\r\nzc=" + kTrueGbk + "\r\n" + kThemeModeGbk + "=" +
           kTrueGbk + "\r\n[foms]\r\n" + spoiled);
  EXPECT_EQ(ReadIniValue(file_, "date", "zc"), "真");
  EXPECT_EQ(ReadIniValue(file_, "date", "主题模式"), "真");
  EXPECT_EQ(ReadIniValue(file_, "date", "Color"), "1");
  // The ip line is not GBK, so it reads as missing rather than as a wrong value.
  EXPECT_EQ(ReadIniValue(file_, "date", "ip"), "");

  // Both writes leave the two spoiled lines untouched: one is replaced around, the other is
  // appended after.
  ASSERT_TRUE(WriteIniValue(file_, "date", "zc", "假"));
  ASSERT_TRUE(WriteIniValue(file_, "foms", "Export file path", "/x"));
  EXPECT_EQ(ReadRaw(), "[date]\r\nColor=1\r\n" + spoiled + "\r\nzc=" + kFalseGbk + "\r\n" +
                           kThemeModeGbk + "=" + kTrueGbk + "\r\n[foms]\r\n" + spoiled +
                           "\r\nExport file path=/x\r\n");
}

// A value saved by an editor that writes UTF-8 reads as what it says where its bytes are
// not GBK; bytes that are GBK read as GBK, whatever else they could be.
TEST_F(IniFileTest, LineThatIsNotGbkButUtf8ReadsAsUtf8) {
  // Case by case, GBK is tried first and UTF-8 only when the bytes are not GBK; bytes that are
  // neither read as empty.
  const struct {
    const char* name;
    std::string stored;  // the bytes after "GuestLogin="
    std::string read;
  } cases[] = {
      {"GBK 真", kTrueGbk, "真"},
      {"UTF-8 真", "\xE7\x9C\x9F", "真"},
      {"UTF-8 假", "\xE5\x81\x87", "假"},
      {"UTF-8 真 and a blank", "\xE7\x9C\x9F ", "真 "},
      // Also UTF-8 (é), but GBK first: 茅.
      {"GBK 茅", "\xC3\xA9", "茅"},
      // UTF-8 张三, whose bytes are GBK too: read as those GBK characters.
      {"UTF-8 张三", "\xE5\xBC\xA0\xE4\xB8\x89", "寮犱笁"},
      {"neither", "\xE7\x9C\x9F\xFF", ""},
  };
  // The NoticeServer check shows that the line before it, whatever its bytes, does not disturb the
  // next key.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw("[system]\r\nGuestLogin=" + c.stored + "\r\nNoticeServer=x\r\n");
    EXPECT_EQ(ReadIniValue(file_, "system", "GuestLogin"), c.read);
    EXPECT_EQ(ReadIniValue(file_, "system", "NoticeServer"), "x");
  }

  // Written, the key's UTF-8 line is replaced by its GBK line; no other byte changes.
  WriteRaw("[system]\r\nGuestLogin=\xE7\x9C\x9F\r\nAdminPassword=\xE5\xAF\x86\r\n");
  // Only the GuestLogin line is rewritten, in GBK; the UTF-8 bytes on the AdminPassword line stay
  // as they were.
  ASSERT_TRUE(WriteIniValue(file_, "system", "GuestLogin", "假"));
  EXPECT_EQ(ReadRaw(),
            "[system]\r\nGuestLogin=" + kFalseGbk + "\r\nAdminPassword=\xE5\xAF\x86\r\n");
}

// An editor that saves UTF-8 may put a mark before the first header: the file still reads
// from its first section on, its lines as UTF-8 first, and a write keeps the mark.
TEST_F(IniFileTest, FileMarkedAsUtf8ReadsFromItsFirstHeaderAndKeepsItsMark) {
  // The UTF-8 byte order mark.
  const std::string mark = "\xEF\xBB\xBF";
  // UTF-8 张三, whose bytes are GBK too: the mark says which they are.
  const std::string zhangSanUtf8 = "\xE5\xBC\xA0\xE4\xB8\x89";
  // With the mark present, Name reads as UTF-8 张三, where the unmarked file above read the same
  // bytes as GBK.
  WriteRaw(mark + "[system]\r\nDatabasePassword=pastek\r\nGuestLogin=\xE7\x9C\x9F\r\nName=" +
           zhangSanUtf8 + "\r\n");
  EXPECT_EQ(ReadIniValue(file_, "system", "DatabasePassword"), "pastek");
  EXPECT_EQ(ReadIniValue(file_, "system", "GuestLogin"), "真");
  EXPECT_EQ(ReadIniValue(file_, "system", "Name"), "张三");
  // HasIniKey finds a key in a section that follows the mark.
  EXPECT_TRUE(HasIniKey(file_, "system", "DatabasePassword"));

  // The program writes GBK, which reads back as GBK where it is not UTF-8.
  ASSERT_TRUE(WriteIniValue(file_, "system", "GuestLogin", "假"));
  ASSERT_TRUE(WriteIniValue(file_, "system", "NoticeServer", "x"));
  EXPECT_EQ(ReadRaw(), mark + "[system]\r\nDatabasePassword=pastek\r\nGuestLogin=" + kFalseGbk +
                           "\r\nName=" + zhangSanUtf8 + "\r\nNoticeServer=x\r\n");
  EXPECT_EQ(ReadIniValue(file_, "system", "GuestLogin"), "假");
}

TEST_F(IniFileTest, FileThatIsNotARegularFileIsRefusedAtOnce) {
  // A named pipe at the settings path; opening a FIFO for reading normally blocks until a writer
  // appears.
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  // Neither call may wait for a writer of the FIFO; a hang fails the test by its timeout.
  EXPECT_EQ(ReadIniValue(file_, "date", "zc"), "");
  EXPECT_FALSE(WriteIniValue(file_, "date", "zc", "真"));
  // The refused write must not replace the FIFO with a regular file.
  EXPECT_TRUE(fs::is_fifo(file_));
}

// Two processes writing keys of one file at once: each write reads the file under the lock
// and renames its result over it, so every key that was reported written is there.
TEST_F(IniFileTest, WritersInTwoProcessesLoseNoKey) {
  // Each writer alternates its keys between date and foms, giving 120 keys in all plus zc.
  constexpr int kKeysPerWriter = 60;
  ASSERT_TRUE(WriteIniValue(file_, "date", "zc", "真"));
  std::vector<pid_t> writers;
  for (const char* name : {"a", "b"}) {
    // The child only writes and then calls _exit, which skips exit handlers and gtest's teardown,
    // so the forked copy never reports results of its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0; i < kKeysPerWriter; ++i) {
        const std::string key = std::string(name) + std::to_string(i);
        // A refused write makes the child exit with status 1, which the parent's status check
        // reports as a failure.
        if (!WriteIniValue(file_, i % 2 ? "date" : "foms", key, "值" + key)) ::_exit(1);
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

  // zc was written before the fork. If either writer had replaced the file using a stale copy, zc
  // or the other writer's keys would be missing.
  EXPECT_EQ(ReadIniValue(file_, "date", "zc"), "真");
  for (const char* name : {"a", "b"}) {
    for (int i = 0; i < kKeysPerWriter; ++i) {
      const std::string key = std::string(name) + std::to_string(i);
      EXPECT_EQ(ReadIniValue(file_, i % 2 ? "date" : "foms", key), "值" + key) << key;
    }
  }
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"date.ini", ".date.ini.lock"}));
}

// Writing into a folder that does not exist fails without creating that folder, and nothing at
// all, not even a lock file, appears in the parent folder.
TEST_F(IniFileTest, MissingFolderIsNotCreated) {
  const fs::path missing = folder_ / "date";
  EXPECT_FALSE(WriteIniValue(missing / "date.ini", "date", "Color", "1"));
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(FolderEntries().empty());
}

}  // namespace
