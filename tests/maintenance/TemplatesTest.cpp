/*
 * Tests the built-in templates, the program-folder layout made from them and database rebuilds.
 * The templates give the default date.ini text, an account store image whose one administrator has
 * a hashed password, and a blank database that opens only with its password. LayOutProgramFolder
 * takes its passwords from date/system.ini, adds the keys that file lacks, keeps files already
 * present and leaves system.ini and zh.edb readable by their owner only. FailingHasher is
 * installed as the hasher for as long as it lives, so a test can make hashing fail and then work
 * again. The rebuild tests kill rebuilds in forked children by a file-size limit, then check that
 * a later rebuild removes what they left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "accounts/AccountStore.h"
#include "accounts/PasswordHasher.h"
#include "archive/PersonnelDatabase.h"
#include "maintenance/ProgramFolderLayout.h"
#include "maintenance/Rebuilds.h"
#include "maintenance/Templates.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "support/TempProgramFolder.h"

namespace {

// Reads 4 bytes at offset into a uint32_t in host byte order; memcpy makes an unaligned offset
// harmless. The caller must keep offset + 4 within the string, which the size assertion before
// each use ensures.
uint32_t U32At(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

TEST(TemplatesTest, DefaultSettingsTextIsTheNineShippedLines) {
  const std::string text = Templates::DefaultSettingsText();
  // The size is taken on the GBK bytes; FromGbk converts them only for the comparison with the
  // UTF-8 literal below.
  EXPECT_EQ(text.size(), 105u);
  EXPECT_EQ(*FromGbk(text),
            "[date]\r\nColor=16777215\r\nTextColor=16777215\r\ntex=真\r\nText=0\r\nCFG=真\r\n"
            "ip=192.168.1.10\r\nzc=真\r\n主题模式=真\r\n");
  EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
}

TEST(TemplatesTest, AccountStoreTemplateHasTheLayoutAndTheAdministrator) {
  const auto bytes = Templates::AccountStoreTemplate("715");
  ASSERT_TRUE(bytes);
  // Checking the size first keeps every U32At read below, the last ending at byte 552, inside the
  // image.
  ASSERT_EQ(bytes->size(), 2640u);
  EXPECT_EQ(bytes->substr(0, 4), "WEDB");
  EXPECT_EQ(U32At(*bytes, 16), 1u) << "record count";
  EXPECT_EQ(U32At(*bytes, 24), 2092u) << "record length";
  EXPECT_EQ(U32At(*bytes, 112), 6u) << "field count";
  EXPECT_EQ(U32At(*bytes, 548), 1u) << "record word";

  QTemporaryDir dir;
  const std::filesystem::path file = dir.filePath("zh.edb").toStdString();
  // The image goes to a real file so that TableFile and AccountStore read it as they read the
  // program's own zh.edb.
  ASSERT_TRUE(WriteWholeFileAtomically(file, *bytes));
  TableFile table;
  ASSERT_TRUE(table.Open(file));
  ASSERT_EQ(table.RecordCount(), 1);
  // Records are numbered from 1: the only record of a one-record table is record 1.
  table.GoToRecord(1);
  EXPECT_EQ(table.ReadField("帐号"), "admin");
  EXPECT_EQ(table.ReadField("权限"), "");
  EXPECT_EQ(table.ReadField("记住帐号"), "admin");
  EXPECT_EQ(table.ReadField("记住密码"), "");
  EXPECT_EQ(table.ReadField("逻辑"), "真");
  const std::string password = table.ReadField("密码");
  EXPECT_TRUE(AccountStore::IsPasswordHash(password)) << "stored as a hash, not in the clear";
  // The stored hash has to verify against the password that was passed to AccountStoreTemplate.
  EXPECT_TRUE(AccountStore::PasswordMatches(password, "715"));

  AccountStore store;
  ASSERT_TRUE(store.Open(file));
  // The same file has to work through the store's full sign-in, not only field by field.
  EXPECT_EQ(store.CheckSignIn("admin", "715"), AccountStore::SignInResult::SignedIn);
}

// Hashing fails as it does when memory runs out, while installed.
class FailingHasher : public SodiumPasswordHasher {
 public:
  // Installing this in the constructor replaces the hasher for the object's lifetime; the
  // destructor installs nullptr, and the later tests here expect hashing to work again once it
  // has.
  FailingHasher() { PasswordHasher::Install(this); }
  ~FailingHasher() override { PasswordHasher::Install(nullptr); }
  // An empty result is how a failed hash shows, so every hash made while this is installed fails.
  std::string Hash(const std::string&) override { return {}; }
};

TEST(TemplatesTest, AccountStoreTemplateNeedsAPasswordThatCanBeHashed) {
  // An empty password gives no template, just as a hash that fails does.
  EXPECT_FALSE(Templates::AccountStoreTemplate(""));
  FailingHasher failing;
  EXPECT_FALSE(Templates::AccountStoreTemplate("715"));
}

TEST(TemplatesTest, BlankDatabaseOpensOnlyWithItsPasswordAndIsEmpty) {
  QTemporaryDir dir;
  const std::filesystem::path file = dir.filePath("Date.mdb").toStdString();
  ASSERT_TRUE(Templates::WriteBlankDatabase(file, "pastek"));
  // The blank database must not start with the plain SQLite header, so its content is not readable
  // without the password.
  EXPECT_NE(ReadWholeFile(file)->substr(0, 15), "SQLite format 3");

  PersonnelDatabase wrong;
  // The password check is case-sensitive: the same letters in capitals do not open the file.
  EXPECT_FALSE(wrong.Open(file, "PASTEK"));
  PersonnelDatabase db;
  ASSERT_TRUE(db.Open(file, "pastek"));
  EXPECT_EQ(db.PersonListRows().RowCount(), 0);
  EXPECT_EQ(db.OperationLogRows().RowCount(), 0);
  EXPECT_TRUE(db.DepartmentNames().empty());
}

TEST(ProgramFolderLayoutTest, LaysOutEveryFileAndFolder) {
  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  std::string error;
  // Starts from an empty temporary folder, so every file below comes from the templates and
  // defaults.
  ASSERT_TRUE(LayOutProgramFolder(folder, error)) << error;

  for (const char* sub : {"date", "Image", "Gdocumentation"}) {
    EXPECT_TRUE(std::filesystem::is_directory(folder / sub)) << sub;
  }
  // With no date.ini present, the layout writes the default text byte for byte.
  EXPECT_EQ(*ReadWholeFile(folder / "date/date.ini"), Templates::DefaultSettingsText());
  const auto systemIni = folder / "date/system.ini";
  // With no system.ini present, these four defaults are written, and the database and store below
  // use them.
  EXPECT_EQ(ReadIniValue(systemIni, "system", "DatabasePassword"), "pastek");
  EXPECT_EQ(ReadIniValue(systemIni, "system", "AdminPassword"), "715");
  EXPECT_EQ(ReadIniValue(systemIni, "system", "GuestLogin"), "假");
  EXPECT_EQ(ReadIniValue(systemIni, "system", "NoticeServer"), "");

  PersonnelDatabase db;
  EXPECT_TRUE(db.Open(folder / "Date.mdb", "pastek"));
  AccountStore store;
  ASSERT_TRUE(store.Open(folder / "zh.edb"));
  EXPECT_EQ(store.CheckSignIn("admin", "715"), AccountStore::SignInResult::SignedIn);
}

// An administrator with an empty password would be a store that nobody can sign in to.
TEST(ProgramFolderLayoutTest, PasswordThatCannotBeHashedIsReportedAndWritesNoStore) {
  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  std::string error;
  {
    // The failing hasher lives only in this block, so hashing works again before the second layout
    // below.
    FailingHasher failing;
    EXPECT_FALSE(LayOutProgramFolder(folder, error));
  }
  // The error has to name hashing as the cause.
  EXPECT_THAT(error, testing::HasSubstr("hash"));
  // After the failure none of these three files exists, so no half-built folder is left.
  for (const char* file : {"zh.edb", "Date.mdb", "date/date.ini"}) {
    EXPECT_FALSE(std::filesystem::exists(folder / file)) << file;
  }

  // Once hashing works again the same folder is laid out whole.
  ASSERT_TRUE(LayOutProgramFolder(folder, error)) << error;
  AccountStore store;
  ASSERT_TRUE(store.Open(folder / "zh.edb"));
  EXPECT_EQ(store.CheckSignIn("admin", "715"), AccountStore::SignInResult::SignedIn);
}

// system.ini holds the database password and zh.edb the password hashes: they are
// readable by their owner only; the other files get the usual permissions.
TEST(ProgramFolderLayoutTest, SystemSettingsAreReadableByTheirOwnerOnly) {
  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  // A fixed umask of 022 makes the expected modes predictable: 0666 & ~022 gives 0644 for ordinary
  // files. The old mask is restored before the ASSERT, which would otherwise return from the test
  // with it still set.
  const mode_t previous = ::umask(022);
  std::string error;
  const bool laidOut = LayOutProgramFolder(folder, error);
  ::umask(previous);
  ASSERT_TRUE(laidOut) << error;

  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(folder / "date/system.ini").permissions(),
            perms::owner_read | perms::owner_write);
  EXPECT_EQ(ReadIniValue(folder / "date/system.ini", "system", "DatabasePassword"), "pastek");
  // The account store holds password hashes, the database is encrypted.
  EXPECT_EQ(std::filesystem::status(folder / "zh.edb").permissions(),
            perms::owner_read | perms::owner_write);
  // These two hold nothing secret and keep the mode the umask gives them, 0644.
  for (const char* file : {"Date.mdb", "date/date.ini"}) {
    EXPECT_EQ(std::filesystem::status(folder / file).permissions(),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read)
        << file;
  }
}

TEST(ProgramFolderLayoutTest, KeepsExistingDataAndUsesTheConfiguredPasswords) {
  QTemporaryDir dir;
  const std::filesystem::path folder = dir.path().toStdString();
  // A system.ini and a date.ini already exist before the first layout, as in a folder that is in
  // use.
  std::filesystem::create_directory(folder / "date");
  ASSERT_TRUE(WriteIniValue(folder / "date/system.ini", "system", "DatabasePassword", "secret"));
  ASSERT_TRUE(WriteIniValue(folder / "date/system.ini", "system", "AdminPassword", "s3cret"));
  ASSERT_TRUE(WriteWholeFileAtomically(folder / "date/date.ini", "[date]\r\nzc=假\r\n"));

  std::string error;
  ASSERT_TRUE(LayOutProgramFolder(folder, error)) << error;
  // An existing date.ini is left exactly as it was, not replaced by the defaults.
  EXPECT_EQ(*ReadWholeFile(folder / "date/date.ini"), "[date]\r\nzc=假\r\n");
  PersonnelDatabase db;
  // The database is made with the password already in system.ini, not the default one.
  EXPECT_TRUE(db.Open(folder / "Date.mdb", "secret"));
  AccountStore store;
  ASSERT_TRUE(store.Open(folder / "zh.edb"));
  EXPECT_EQ(store.CheckSignIn("admin", "s3cret"), AccountStore::SignInResult::SignedIn);

  // A second layout over a folder in use changes none of its data.
  ASSERT_TRUE(store.WriteRememberedAccount("clerk"));
  const std::string storeBefore = *ReadWholeFile(folder / "zh.edb");
  const std::string databaseBefore = *ReadWholeFile(folder / "Date.mdb");
  ASSERT_TRUE(LayOutProgramFolder(folder, error)) << error;
  EXPECT_EQ(*ReadWholeFile(folder / "zh.edb"), storeBefore);
  EXPECT_EQ(*ReadWholeFile(folder / "Date.mdb"), databaseBefore);
}

// date/system.ini written by hand before the first layout keeps every key it has; the keys
// it lacks get their defaults, and it becomes readable by its owner only.
TEST(ProgramFolderLayoutTest, HandWrittenSystemSettingsAreKeptAndCompleted) {
  // Each case gives the text written by hand and the three values the layout must end up with.
  const struct {
    const char* name;
    std::string written;
    const char* databasePassword;
    const char* adminPassword;
    const char* guestLogin;
  } cases[] = {
      {"admin password only", "[system]\r\nAdminPassword=s3cret\r\n", "pastek", "s3cret", "假"},
      {"database password only, LF", "[system]\nDatabasePassword=secret\n", "secret", "715", "假"},
      {"every key",
       *ToGbk("[system]\r\nDatabasePassword=a\r\nAdminPassword=b\r\nGuestLogin=真\r\n"
              "NoticeServer=\r\nDepartmentPermissions=\r\n"),
       "a", "b", "真"},
  };
  // Every case gets a fresh folder, so nothing is carried from one case to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    const auto systemIni = folder / "date/system.ini";
    std::filesystem::create_directory(folder / "date");
    // Under umask 022 the hand-written file starts out as 0644, so the owner-only check below
    // shows that the layout tightened it.
    const mode_t previous = ::umask(022);
    const bool written = WriteWholeFileAtomically(systemIni, c.written);
    ::umask(previous);
    ASSERT_TRUE(written);

    std::string error;
    ASSERT_TRUE(LayOutProgramFolder(folder, error)) << error;
    const std::string laidOut = *ReadWholeFile(systemIni);
    // The written text must stay as the file's start; missing keys may only be added after it.
    EXPECT_EQ(laidOut.substr(0, c.written.size()), c.written) << "what was written stays";
    EXPECT_EQ(ReadIniValue(systemIni, "system", "DatabasePassword"), c.databasePassword);
    EXPECT_EQ(ReadIniValue(systemIni, "system", "AdminPassword"), c.adminPassword);
    EXPECT_EQ(ReadIniValue(systemIni, "system", "GuestLogin"), c.guestLogin);
    // The two keys without defaults shown above must still exist, with empty values.
    for (const char* key : {"NoticeServer", "DepartmentPermissions"}) {
      EXPECT_TRUE(HasIniKey(systemIni, "system", key)) << key;
      EXPECT_EQ(ReadIniValue(systemIni, "system", key), "") << key;
    }
    EXPECT_EQ(std::filesystem::status(systemIni).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    PersonnelDatabase db;
    EXPECT_TRUE(db.Open(folder / "Date.mdb", c.databasePassword));
    AccountStore store;
    ASSERT_TRUE(store.Open(folder / "zh.edb"));
    EXPECT_EQ(store.CheckSignIn("admin", c.adminPassword), AccountStore::SignInResult::SignedIn);

    // A second layout changes nothing more.
    ASSERT_TRUE(LayOutProgramFolder(folder, error)) << error;
    // A second layout leaves system.ini byte for byte as the first one left it.
    EXPECT_EQ(*ReadWholeFile(systemIni), laidOut);
  }
}

// Rebuilds of the database killed midway (here by the file-size limit, at several points of
// the build) leave their temporary files; the next rebuild removes them all.
TEST(RebuildsTest, TemporaryFilesOfKilledDatabaseRebuildsAreRemovedByTheNextRebuild) {
  TempProgramFolder folder;
  // Collects names containing Date.mdb other than the database itself and its lock file: the
  // temporary files that rebuilds leave.
  const auto leftovers = [&] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.find("Date.mdb") != std::string::npos && name != "Date.mdb" &&
          name != ".Date.mdb.lock") {
        names.insert(name);
      }
    }
    return names;
  };
  const std::string before = *ReadWholeFile(folder / "Date.mdb");

  int killed = 0;
  // Sixteen limits, 1024 to 16384 bytes in steps of 1024, each cutting the rebuild off after a
  // different amount written.
  for (rlim_t limit = 1024; limit <= 16384; limit += 1024) {
    SCOPED_TRACE(limit);
    // The rebuild runs in a child process, so the signal that kills it does not end the test.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A core limit of zero keeps the processes killed by SIGXFSZ from writing core files.
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::signal(SIGXFSZ, SIG_DFL);
      // Only the soft limit is lowered, to limit bytes; the hard limit stays unlimited.
      const rlimit small{limit, RLIM_INFINITY};
      ::setrlimit(RLIMIT_FSIZE, &small);
      ::_exit(RebuildFromTemplate(folder.Path(), RebuildTarget::RecordDatabase) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A write that only reaches the limit is cut short and fails; one past it kills.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) {
      ++killed;
    } else {
      // A child that was not killed must have seen the rebuild fail: with the limit in place,
      // success is not expected.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    }
    // Whether it was killed or failed, an interrupted rebuild must leave the old Date.mdb
    // unchanged.
    EXPECT_EQ(*ReadWholeFile(folder / "Date.mdb"), before) << "the old file is kept";
  }
  // At least one limit must really kill the rebuild, or the check for leftovers would prove
  // nothing.
  EXPECT_GT(killed, 0);
  EXPECT_FALSE(leftovers().empty()) << "the killed rebuilds left files behind";

  // This rebuild runs in the test process with no size limit.
  ASSERT_TRUE(RebuildFromTemplate(folder.Path(), RebuildTarget::RecordDatabase));
  EXPECT_EQ(leftovers(), std::set<std::string>{});
  PersonnelDatabase db;
  EXPECT_TRUE(db.Open(folder / "Date.mdb", TempProgramFolder::kDatabasePassword));
}

// An older build put the blank database together as "Date.mdb.new-<random 64-bit number in
// decimal>", and its killed rebuilds left those files for good. A rebuild removes them, and
// nothing that only looks like one.
TEST(RebuildsTest, BlankDatabasesThatKilledRebuildsOfAnOlderBuildLeftAreRemovedByARebuild) {
  namespace fs = std::filesystem;
  TempProgramFolder folder;
  // Decimal numbers with no leading zero, from 0 up to 2^64 - 1, the forms the older build
  // produced.
  const std::vector<std::string> older = {
      "Date.mdb.new-0", "Date.mdb.new-7", "Date.mdb.new-9350571720345511012",
      "Date.mdb.new-18446744073709551615",  // the largest 64-bit number
  };
  // Each of these differs from the older names in one way: no number, a number past 64 bits, a
  // leading zero, a sign or blank, a trailing part, a missing dash, another case or prefix, or
  // another word.
  const std::vector<std::string> lookalikes = {
      "Date.mdb.new-",
      "Date.mdb.new-18446744073709551616",  // past 64 bits
      "Date.mdb.new-0123",
      "Date.mdb.new-12a",
      "Date.mdb.new--12",
      "Date.mdb.new-+12",
      "Date.mdb.new- 12",
      "Date.mdb.new-12.bak",
      "Date.mdb.new12",
      "Date.mdb.New-12",
      "aDate.mdb.new-12",
      "Date.mdb.tmp-12",
  };
  // Each name is written as a regular file with the same text.
  for (const std::vector<std::string>* names : {&older, &lookalikes}) {
    for (const std::string& name : *names) {
      ASSERT_TRUE(WriteWholeFileAtomically(folder / name, "left by a killed rebuild")) << name;
    }
  }
  // Of the right name but no regular file: a folder, and a link to a file that must stay.
  fs::create_directory(folder / "Date.mdb.new-41");
  ASSERT_TRUE(WriteWholeFileAtomically(folder / "kept", "kept"));
  // A symbolic link named like a leftover must stay, and so must the file it points to.
  fs::create_symlink(folder / "kept", folder / "Date.mdb.new-42");
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      found.insert(entry.path().filename().string());
    }
    return found;
  };
  // Expected afterwards is everything there now except the older build's files.
  std::set<std::string> expected = names();
  for (const std::string& name : older) expected.erase(name);

  ASSERT_TRUE(RebuildFromTemplate(folder.Path(), RebuildTarget::RecordDatabase));

  EXPECT_EQ(names(), expected);
  EXPECT_TRUE(fs::is_directory(folder / "Date.mdb.new-41"));
  EXPECT_EQ(ReadWholeFile(folder / "Date.mdb.new-42"), "kept");
  // One lookalike is read back to show that its content was left untouched.
  EXPECT_EQ(ReadWholeFile(folder / "Date.mdb.new-12a"), "left by a killed rebuild");
  PersonnelDatabase db;
  EXPECT_TRUE(db.Open(folder / "Date.mdb", TempProgramFolder::kDatabasePassword));
}

}  // namespace
