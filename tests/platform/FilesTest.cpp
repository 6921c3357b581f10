/*
 * Exercises the file helpers from platform/Files.h against a fresh temporary folder: whole-file
 * atomic writes, store writes under a lock file, replacing a finished file along with its
 * companions, copies, deletes, bounded reads and file-name cleaning. Checks look at both file
 * content and the full list of names left in the folder, so any stray temporary or lock file fails
 * a test. Several tests set the umask before writing and restore it afterwards, so new-file modes
 * are predictable. One test forks a writer that is killed midway and checks that the next write
 * removes its leftovers.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

using namespace std::string_literals;

class FilesTest : public testing::Test {
 protected:
  // The folder path is kept as a std::filesystem::path so that tests can join names onto it
  // directly.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    folder_ = fs::path(dir_.path().toStdString());
  }

  // Truncates, so rewriting a path leaves no tail from longer earlier content.
  static void WriteRaw(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good());
  }

  static std::string ReadRaw(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Lists names only, one level deep, and includes hidden dot-files such as temporary and lock
  // files.
  std::set<std::string> FolderEntries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Every byte value, long enough to need more than one read.
  static std::string BinaryContent() {
    std::string bytes;
    // Traced: i = 0 gives 0, i = 1 gives 7, and i = 256 gives (1792 + 1) & 0xFF = 1; the 300000
    // bytes repeat the byte cycle many times.
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
  }

  QTemporaryDir dir_;
  fs::path folder_;
};

TEST_F(FilesTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
  const fs::path file = folder_ / "Date.mdb";
  WriteRaw(file, "old content that is longer than the new one");
  // The "s" literal keeps the embedded NUL, so the write must take the length of the string, not
  // stop at the NUL.
  ASSERT_TRUE(WriteWholeFileAtomically(file, "new\0bytes"s));
  EXPECT_EQ(ReadRaw(file), "new\0bytes"s);

  const std::string binary = BinaryContent();
  ASSERT_TRUE(WriteWholeFileAtomically(file, binary));
  EXPECT_EQ(ReadWholeFile(file), binary);

  // An empty write still leaves an existing, empty file, and no temporary file remains next to it.
  ASSERT_TRUE(WriteWholeFileAtomically(file, ""));
  EXPECT_EQ(ReadWholeFile(file), std::optional<std::string>(""));
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"Date.mdb"});
}

TEST_F(FilesTest, AtomicWriteKeepsPermissionsOfReplacedFile) {
  const fs::path file = folder_ / "zh.edb";
  WriteRaw(file, "old");
  // Mode 0640 is one that a new file would not get under the usual umask, so keeping it shows the
  // replaced file's mode was carried over.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(WriteWholeFileAtomically(file, "new"));
  EXPECT_EQ(fs::status(file).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FilesTest, NewFileTakesTheGivenModeOrTheUsualOne) {
  using fs::perms;
  // With umask 022, the default 0666 becomes 0644, which is the owner rw, group r, others r
  // expected for date.ini below.
  const mode_t previous = ::umask(022);
  const bool usual = WriteWholeFileAtomically(folder_ / "date.ini", "a");
  const bool ownerOnly =
      WriteWholeFileAtomically(folder_ / "system.ini", "b", perms::owner_read | perms::owner_write);
  ::umask(previous);
  ASSERT_TRUE(usual && ownerOnly);
  EXPECT_EQ(fs::status(folder_ / "date.ini").permissions(),
            perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  EXPECT_EQ(fs::status(folder_ / "system.ini").permissions(),
            perms::owner_read | perms::owner_write);

  // The mode is for new files only: a replaced file keeps its own.
  fs::permissions(folder_ / "date.ini", perms::owner_read | perms::owner_write | perms::group_read);
  // The owner_read mode asked for here is ignored because date.ini already exists.
  ASSERT_TRUE(WriteWholeFileAtomically(folder_ / "date.ini", "c", perms::owner_read));
  EXPECT_EQ(fs::status(folder_ / "date.ini").permissions(),
            perms::owner_read | perms::owner_write | perms::group_read);
}

// A file written by its path (as the database engine writes one) takes the target's place
// with the target's mode, and what belonged to the old target goes with it.
TEST_F(FilesTest, ReplacingWithAFinishedFileTakesAwayTheOldFilesCompanions) {
  using fs::perms;
  const fs::path target = folder_ / "Date.mdb";
  const std::vector<fs::path> companions = {folder_ / "Date.mdb-journal",
                                            folder_ / "Date.mdb-wal"};
  // The third case has companions but no target, which checks that companions are removed even
  // when there is no old file to replace.
  const struct {
    const char* name;
    bool targetExists;
    bool companionsExist;
  } cases[] = {
      {"target and journal", true, true},
      {"target alone", true, false},
      {"journal without its target", false, true},
  };
  // With no old target, the result gets 0666 masked by 022, which is 0644, not the 0600 of the
  // temporary file.
  const mode_t previous = ::umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the folder so that each case starts from only the files it creates.
    for (const std::string& file : FolderEntries()) fs::remove(folder_ / file);
    if (c.targetExists) {
      WriteRaw(target, "old");
      fs::permissions(target, perms::owner_read | perms::owner_write | perms::group_read);
    }
    if (c.companionsExist) {
      for (const fs::path& companion : companions) WriteRaw(companion, "old pages");
    }
    const fs::path temporary = TemporaryPathBeside(target);
    // Temporary names are hidden, begin with the target's name and end in "-" plus a suffix, which
    // is the pattern the store cleanup matches.
    ASSERT_TRUE(temporary.filename().string().starts_with(".Date.mdb.tmp-"));
    WriteRaw(temporary, "new");
    fs::permissions(temporary, perms::owner_read | perms::owner_write);

    // std::nullopt asks for no mode of its own; companions are removed along with the old target.
    ASSERT_TRUE(ReplaceFileWith(temporary, target, std::nullopt, companions));
    EXPECT_EQ(ReadRaw(target), "new");
    EXPECT_EQ(FolderEntries(), std::set<std::string>{"Date.mdb"});
    EXPECT_EQ(fs::status(target).permissions(),
              c.targetExists ? perms::owner_read | perms::owner_write | perms::group_read
                             : perms::owner_read | perms::owner_write | perms::group_read |
                                   perms::others_read);
  }
  ::umask(previous);

  // A file that is not there replaces nothing.
  WriteRaw(target, "kept");
  // A missing source must fail before the target is touched.
  EXPECT_FALSE(ReplaceFileWith(folder_ / ".Date.mdb.tmp-gone", target));
  EXPECT_EQ(ReadRaw(target), "kept");
}

// Under the store's lock no writer of that store is midway, so every temporary file of
// the store is left over from a killed writer; those of other files are not its business.
TEST_F(FilesTest, StoreWriteRemovesOnlyItsOwnStaleTemporaryFiles) {
  const fs::path store = folder_ / "zh.edb";
  // Only the first two names are temporary files of zh.edb; the others belong to another file,
  // have no leading dot, or have a longer base name.
  for (const char* name : {".zh.edb.tmp-4242-0-77", ".zh.edb.tmp-1-2-3", ".date.ini.tmp-1-2-3",
                           "zh.edb.tmp-1-2-3", ".zh.edb2.tmp-1-2-3"}) {
    WriteRaw(folder_ / name, "old copy");
  }
  // A folder with a matching name must survive, so the cleanup removes files only.
  fs::create_directory(folder_ / ".zh.edb.tmp-folder");

  ASSERT_TRUE(WriteStoreFile(store, "new"));
  EXPECT_EQ(ReadRaw(store), "new");
  // The store write leaves its lock file behind, and only the two matching stale files are gone.
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"zh.edb", ".zh.edb.lock", ".date.ini.tmp-1-2-3",
                                                    "zh.edb.tmp-1-2-3", ".zh.edb2.tmp-1-2-3",
                                                    ".zh.edb.tmp-folder"}));
}

// A writer killed between its temporary file and the rename (here by the file-size limit)
// leaves the temporary file; the next write of the store removes it, also for a store
// whose name is too long to be repeated in its temporary files' names.
TEST_F(FilesTest, TheTemporaryFileOfAKilledWriterIsRemovedByTheNextWrite) {
  // The second name is 240 bytes long, so a dot, the name and a ".tmp-" suffix would not fit
  // within the usual 255-byte limit on a file name.
  for (const std::string& name : {"zh.edb"s, std::string(240, 'n')}) {
    SCOPED_TRACE(name.size());
    const fs::path store = folder_ / name;
    // Only the child writes; the parent waits and then inspects what the killed child left behind.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      // A write past the 4-byte limit raises SIGXFSZ, whose default action kills the child; a core
      // limit of 0 keeps it from leaving a core file in the folder.
      const rlimit noCore{0, 0};
      const rlimit fourBytes{4, 4};
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::setrlimit(RLIMIT_FSIZE, &fourBytes);
      WriteStoreFile(store, std::string(64, 'x'));
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    // A normal exit would mean the write finished, so only death by SIGXFSZ proves the writer
    // stopped midway.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ)
        << "the writer was not stopped midway";
    const std::set<std::string> left = FolderEntries();
    EXPECT_EQ(left.size(), 2u) << "the lock file and one temporary file";
    EXPECT_FALSE(left.contains(name));

    // The next write takes the lock, finds the stale temporary file and removes it, leaving only
    // the store and its lock.
    ASSERT_TRUE(WriteStoreFile(store, "new"));
    EXPECT_EQ(ReadRaw(store), "new");
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{name, "." + name + ".lock"}));
    fs::remove(store);
    // The lock file is removed as well, so the second name starts in an empty folder.
    fs::remove(folder_ / ("." + name + ".lock"));
  }
}

TEST_F(FilesTest, StoreWriteFailsWithoutCreatingFolders) {
  const fs::path missing = folder_ / "date";
  EXPECT_FALSE(WriteStoreFile(missing / "system.ini", "x"));
  // errno must still hold ENOENT from the failed call when the function returns.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(FilesTest, AtomicWriteFailsWithoutCreatingFolders) {
  const fs::path missing = folder_ / "Image";
  // Fails for both a missing parent folder and a deeper one, and creates neither.
  EXPECT_FALSE(WriteWholeFileAtomically(missing / "photo.jpg", "x"));
  EXPECT_FALSE(WriteWholeFileAtomically(missing / "deeper" / "photo.jpg", "x"));
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(FilesTest, AtomicWriteOverAFolderFailsAndCleansUp) {
  const fs::path target = folder_ / "Gdocumentation";
  fs::create_directory(target);
  WriteRaw(target / "inside.txt", "kept");
  // The rename onto a folder fails; the folder and its content stay, and the temporary file is
  // removed.
  EXPECT_FALSE(WriteWholeFileAtomically(target, "x"));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(ReadRaw(target / "inside.txt"), "kept");
  EXPECT_EQ(FolderEntries(), std::set<std::string>{"Gdocumentation"});
}

TEST_F(FilesTest, CopyIsByteIdenticalAndReplacesTarget) {
  const fs::path from = folder_ / "photo.jpg";
  const fs::path to = folder_ / "copy.jpg";
  const std::string binary = BinaryContent();
  WriteRaw(from, binary);
  WriteRaw(to, "previous");
  // Copying over an existing file replaces its content entirely; the source is left as it was.
  ASSERT_TRUE(CopyWholeFile(from, to));
  EXPECT_EQ(ReadRaw(to), binary);
  EXPECT_EQ(ReadRaw(from), binary);
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"copy.jpg", "photo.jpg"}));
}

TEST_F(FilesTest, CopyFailsWithoutTouchingTarget) {
  WriteRaw(folder_ / "source.jpg", "picture");
  fs::create_directory(folder_ / "folder");
  struct Case {
    const char* name;
    fs::path from;
    fs::path to;
  };
  // Each case must fail and leave no target, so the folder ends with only what the test made.
  const Case cases[] = {
      {"missing source", folder_ / "none.jpg", folder_ / "target.jpg"},
      {"folder as source", folder_ / "folder", folder_ / "target.jpg"},
      {"missing target folder", folder_ / "source.jpg", folder_ / "Image" / "target.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(CopyWholeFile(c.from, c.to));
  }
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"folder", "source.jpg"}));
}

// Sizes are checked before anything is read (a sparse file claims any size at no cost),
// and a copy of a file over its bound leaves no target behind.
TEST_F(FilesTest, FileOverItsBoundIsNeitherReadNorCopied) {
  const fs::path file = folder_ / "photo.jpg";
  WriteRaw(file, "picture");
  struct Case {
    std::uintmax_t size;
    std::uintmax_t bound;
    bool read;
  };
  // The bound is inclusive: 4096 bytes under a bound of 4096 are read, and 4097 are not;
  // resize_file makes a sparse file, so 100 GiB costs no disk space.
  const Case cases[] = {
      {4096, 4096, true},
      {4097, 4096, false},
      {std::uintmax_t{100} << 30, kAnyFileByteLimit, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Growing the file pads it with zero bytes, so the content read back has exactly the new size.
    fs::resize_file(file, c.size);
    const std::optional<std::string> content = ReadWholeFile(file, c.bound);
    EXPECT_EQ(content.has_value(), c.read);
    if (content) {
      EXPECT_EQ(content->size(), c.size);
    }
    EXPECT_EQ(CopyWholeFile(file, folder_ / "copy.jpg", c.bound), c.read);
    EXPECT_EQ(fs::exists(folder_ / "copy.jpg"), c.read);
    // After the loop the file is still at its last size, 100 GiB, which the no-bound call below
    // refuses.
    fs::remove(folder_ / "copy.jpg");
  }
  // The program's own default holds the largest of them.
  EXPECT_EQ(ReadWholeFile(file), std::nullopt);
}

TEST_F(FilesTest, CopyGetsTheModeAskedForANewTargetAndKeepsAnExistingOnes) {
  const fs::path from = folder_ / "photo.jpg";
  WriteRaw(from, "picture");
  fs::permissions(from, fs::perms(0644));
  const auto ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  // A target that did not exist gets the mode that was asked for.
  ASSERT_TRUE(CopyWholeFile(from, folder_ / "new.jpg", kAnyFileByteLimit, ownerOnly));
  EXPECT_EQ(fs::status(folder_ / "new.jpg").permissions(), ownerOnly);
  WriteRaw(folder_ / "old.jpg", "previous");
  fs::permissions(folder_ / "old.jpg", fs::perms(0640));
  // The asked-for mode is ignored for an existing target, which keeps 0640 while its content is
  // replaced.
  ASSERT_TRUE(CopyWholeFile(from, folder_ / "old.jpg", kAnyFileByteLimit, ownerOnly));
  EXPECT_EQ(fs::status(folder_ / "old.jpg").permissions(), fs::perms(0640));
  EXPECT_EQ(ReadRaw(folder_ / "old.jpg"), "picture");
}

TEST_F(FilesTest, DeleteRemovesOnlyFiles) {
  const fs::path file = folder_ / "old.jpg";
  const fs::path folder = folder_ / "Image";
  WriteRaw(file, "x");
  fs::create_directory(folder);

  // Returns true only when a file was actually removed, so a second call, a missing name or a
  // folder all give false.
  EXPECT_TRUE(DeleteFileAt(file));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(DeleteFileAt(file));  // already gone
  EXPECT_FALSE(DeleteFileAt(folder_ / "never.jpg"));
  EXPECT_FALSE(DeleteFileAt(folder));
  EXPECT_TRUE(fs::is_directory(folder));
}

TEST_F(FilesTest, ReadAndExistOnlyForRegularFiles) {
  const fs::path file = folder_ / "empty.ini";
  const fs::path folder = folder_ / "date";
  WriteRaw(file, "");
  fs::create_directory(folder);

  EXPECT_EQ(ReadWholeFile(file), std::optional<std::string>(""));
  EXPECT_EQ(ReadWholeFile(folder_ / "missing.ini"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(folder), std::nullopt);
  // A FIFO is not a regular file; refusing it also means the read never blocks waiting for a
  // writer.
  const fs::path fifo = folder_ / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadWholeFile(fifo), std::nullopt);
  // /dev/null is a character device, so it is refused even though reading it would give no bytes.
  EXPECT_EQ(ReadWholeFile("/dev/null"), std::nullopt);

  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(folder_ / "missing.ini"));
  EXPECT_FALSE(FileExists(folder));
}

struct SafeNameCase {
  std::string text;
  std::string safe;
};

// ".." pairs become "__", while a lone dot stays; separators, NUL and control bytes, including the
// two-byte C1 control, each become one "_".
const SafeNameCase kSafeNames[] = {
    {"张三", "张三"},
    {"", ""},
    {"a/b", "a_b"},
    {"a\\b", "a_b"},
    {"..", "__"},
    {"../x", "___x"},
    {"..\\..\\x", "______x"},
    {"/etc/passwd", "_etc_passwd"},
    {"a..b", "a__b"},
    {"...", "__."},
    {"a.b", "a.b"},
    {"a\0b"s, "a_b"},
    {"\0/.."s, "____"},
    {"李四.jpg", "李四.jpg"},
    {"张三\0x"s, "张三_x"},
    {"a\tb\nc\rd"s, "a_b_c_d"},
    {"\x01\x1f\x7f", "___"},
    {"a\u0085b", "a_b"},       // a C1 control (NEL), two bytes in UTF-8
    {"a\u00a0b", "a\u00a0b"},  // the first character past the C1 controls stays
};

// The names are printed through PrintToString so that embedded NUL and control bytes show up
// readably in a failure.
TEST_F(FilesTest, SafeFileNamePartReplacesSeparatorsNulAndParentSteps) {
  for (const SafeNameCase& c : kSafeNames) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(SafeFileNamePart(c.text), c.safe);
  }
}

TEST_F(FilesTest, SafeFileNamePartStaysInItsFolder) {
  const fs::path folder = "/program/Image";
  for (const SafeNameCase& c : kSafeNames) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const std::string part = SafeFileNamePart(c.text);
    // An empty result has no file name to join, so it is skipped.
    if (part.empty()) continue;
    // Both as the whole name and as the start of one ("name.jpg").
    EXPECT_EQ((folder / part).lexically_normal().parent_path(), folder);
    EXPECT_EQ((folder / (part + ".jpg")).lexically_normal().parent_path(), folder);
  }
}

TEST_F(FilesTest, ExecutableFolderHoldsThisTest) {
  // The folder is the one holding the running binary, which must be named FilesTest.
  const fs::path folder = ExecutableFolder();
  EXPECT_TRUE(folder.is_absolute());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_regular_file(folder / "FilesTest"));
}

}  // namespace
