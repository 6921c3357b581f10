#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folder of the running executable: every data file is addressed from it.
std::filesystem::path ExecutableFolder();

bool FileExists(const std::filesystem::path& path);

// The most that any whole-file read takes into memory. Each kind of file the program
// reads passes its own, smaller bound.
inline constexpr std::uintmax_t kAnyFileByteLimit = std::uintmax_t{256} * 1024 * 1024;

// The whole content of a regular file; nullopt when it is missing, unreadable, not a
// regular file (a FIFO or a device is refused at once, without waiting on it), or larger
// than `mostBytes` (refused by its size before anything is read, and again should it grow
// while it is read).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t mostBytes = kAnyFileByteLimit);

// Writes through a temporary file in the same folder, flushed and renamed over the
// target, so a crash leaves either the old or the new content. Creates no folder. The
// temporary file is created readable by its owner only and stays so until it is complete
// and on disk; the result keeps the permissions of the file it replaces, and a new file
// gets `newFileMode` when given, else the usual ones (0666 less the umask). On false,
// errno tells why.
bool WriteWholeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                              std::optional<std::filesystem::perms> newFileMode = std::nullopt);

// A fresh name beside `target` for a file that is written by its path (a database that the
// engine builds) before ReplaceFileWith puts it in the target's place. It is a name of the
// target's temporary files: the target's StoreFileLock removes what a killed writer left
// under it (with whatever the engine kept beside it), so such a file is made only while
// that lock is held. Create it readable by its owner only.
std::filesystem::path TemporaryPathBeside(const std::filesystem::path& target);

// Puts the complete file `temporary` in `target`'s place as WriteWholeFileAtomically puts
// its content: flushed, with the permissions of the file it replaces (a new file gets
// `newFileMode`, else the usual ones), renamed over it. `companions` are files that belong
// to the old target (a database's rollback journal, write-ahead log and its index): none of
// them survives beside the new file, also when the process is killed between the steps
// (then the target may be missing, never paired with an old companion). On false the
// temporary file is removed, the target is as it was, and errno tells why.
bool ReplaceFileWith(const std::filesystem::path& temporary, const std::filesystem::path& target,
                     std::optional<std::filesystem::perms> newFileMode = std::nullopt,
                     const std::vector<std::filesystem::path>& companions = {});

// The exclusive lock over the changes of one store file (account store, settings file),
// held from construction to destruction. Every writer of a store takes it, reads the file
// afresh under it and replaces the file before letting go, so no process writes over a
// change it has not seen. The lock is taken on a lock file beside the store
// (".<name>.lock", kept for good): the store itself is replaced by rename, and a lock on
// its old inode would not exclude a writer that opened the new one.
//
// While it is held no writer of the store is between its temporary file and the rename,
// so taking it also removes the temporary files that killed writers left.
class StoreFileLock {
 public:
  // Waits until the lock is held, or fails (folder missing, no permission).
  explicit StoreFileLock(const std::filesystem::path& storeFile);
  ~StoreFileLock();
  StoreFileLock(const StoreFileLock&) = delete;
  StoreFileLock& operator=(const StoreFileLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  // Why the lock is not held; empty when it is.
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string error_;
};

// Replaces a store file under its lock (see StoreFileLock). On false, errno tells why.
bool WriteStoreFile(const std::filesystem::path& path, std::string_view bytes,
                    std::optional<std::filesystem::perms> newFileMode = std::nullopt);

// Copies a regular file, replacing the target atomically; a new target gets `newFileMode`
// when given. False when the source is not a readable regular file of at most `mostBytes`
// or the target folder is missing.
bool CopyWholeFile(const std::filesystem::path& from, const std::filesystem::path& to,
                   std::uintmax_t mostBytes = kAnyFileByteLimit,
                   std::optional<std::filesystem::perms> newFileMode = std::nullopt);

// Removes a file; false when nothing was removed.
bool DeleteFileAt(const std::filesystem::path& path);

// The absolute path of the file that `path` leads to, with ".", "..", repeated
// separators and symbolic links resolved as far as the path exists; nullopt when that
// cannot be worked out (a folder on the way cannot be searched).
std::optional<std::filesystem::path> ResolvedPath(const std::filesystem::path& path);

// Typed text made fit to be part of a file name that stays in its folder: "/", "\" and
// every control character (C0 with NUL, DEL, C1) become "_", and every ".." becomes "__".
// The stores keep such characters as typed (see ShownText.h); a file name shows none of
// them, and is never cut short at a NUL.
std::string SafeFileNamePart(std::string_view text);

// Writes "<what> <path>: <the system's text for `error`>" (without the last part when
// `error` is 0) to standard error and returns it, for a store to keep as its reason.
std::string ReportFileError(const std::string& what, const std::filesystem::path& path, int error);
