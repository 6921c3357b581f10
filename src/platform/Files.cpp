#include "platform/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Closes the descriptor when the scope ends, whatever path leaves it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Reports a failed close: on some file systems that is where a write error shows.
  bool Close() {
    if (fd_ < 0) return true;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The longest tail TemporaryNameBeside adds to the prefix: "<pid>-<counter>-<random>".
constexpr size_t kLongestTemporaryTail = 7 + 1 + 10 + 1 + 8;
constexpr size_t kLongestFileName = 255;

// A target's own prefix, the same in every run, so that the stale ones can be found. A
// name too long to carry it within the longest file name is replaced by its hash, so that
// every name the file system takes can still be written.
std::string TemporaryNamePrefix(const fs::path& target) {
  const std::string name = target.filename().string();
  if (1 + name.size() + 5 + kLongestTemporaryTail <= kLongestFileName) {
    return "." + name + ".tmp-";
  }
  uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (const unsigned char byte : name) hash = (hash ^ byte) * 1099511628211u;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return "." + std::string(hex) + ".tmp-";
}

// A name no other writer in this or another process picks at the same moment; O_EXCL
// on open settles the rare collision.
fs::path TemporaryNameBeside(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string name = TemporaryNamePrefix(target) + std::to_string(::getpid()) + "-" +
                           std::to_string(counter++) + "-" + std::to_string(random() & 0xFFFFFFu);
  return target.parent_path() / name;
}

// Makes the rename itself durable; a failure here does not undo the write.
void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Only called under the store's lock: no live writer has a temporary file then.
void RemoveStaleTemporaryFiles(const fs::path& storeFile) {
  const fs::path folder = storeFile.parent_path().empty() ? "." : storeFile.parent_path();
  const std::string prefix = TemporaryNamePrefix(storeFile);
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!entry->path().filename().string().starts_with(prefix)) continue;
    std::error_code statusError;
    if (!entry->is_regular_file(statusError) || entry->is_symlink(statusError)) continue;
    if (::unlink(entry->path().c_str()) != 0 && errno != ENOENT) {
      ReportFileError("cannot remove the stale temporary file", entry->path(), errno);
    }
  }
}

// Keeps errno across the clean-up after a failure, so the caller sees the cause.
bool FailWith(int error, const fs::path& temporary) {
  if (!temporary.empty()) ::unlink(temporary.c_str());
  errno = error;
  return false;
}

// The mask of the permissions that new files do not get, read without changing it (umask()
// would, for a moment, for every thread).
mode_t CurrentUmask() {
  const std::optional<std::string> status = ReadWholeFile("/proc/self/status", 64 * 1024);
  const std::string key = "\nUmask:";
  const size_t at = status ? status->find(key) : std::string::npos;
  if (at == std::string::npos) return 022;
  return static_cast<mode_t>(std::strtoul(status->c_str() + at + key.size(), nullptr, 8) & 0777);
}

// Creates an empty file with a fresh temporary name beside `target`, readable by its owner
// only; its descriptor, or -1 with errno set.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary) {
  if (target.filename().empty()) {
    errno = EISDIR;
    return -1;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = TemporaryNameBeside(target);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -1;  // missing folder, no permission
  }
  errno = EEXIST;
  return -1;
}

// Puts the complete file `temporary`, open on `file`, in `target`'s place: flushed while
// still owner-only, then given the permissions of the file it replaces (a new file
// `newFileMode`, else the usual ones), then renamed over the target. The `companions` of
// the old target are gone before the new file takes its name; the old file is moved aside
// first, so that a process killed between the steps leaves no target rather than an old
// target without its companions. On false the temporary file is gone and errno tells why.
bool PutInPlace(FileDescriptor& file, const fs::path& temporary, const fs::path& target,
                std::optional<fs::perms> newFileMode, const std::vector<fs::path>& companions) {
  struct stat existing {};
  const bool targetExists = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  // A replaced file keeps its permissions.
  const mode_t mode = targetExists  ? existing.st_mode & 07777
                      : newFileMode ? static_cast<mode_t>(*newFileMode) & 07777
                                    : 0666 & ~CurrentUmask();

  // The mode is set only once the content is on disk, just before the rename: a copy left
  // by a killed writer is readable by its owner only.
  if (::fsync(file.Get()) != 0 || ::fchmod(file.Get(), mode) != 0 || !file.Close()) {
    return FailWith(errno, temporary);
  }

  std::vector<fs::path> present;
  for (const fs::path& companion : companions) {
    struct stat info {};
    if (::lstat(companion.c_str(), &info) == 0) present.push_back(companion);
  }
  fs::path aside;
  if (!present.empty() && targetExists) {
    aside = TemporaryNameBeside(target);
    if (::rename(target.c_str(), aside.c_str()) != 0) return FailWith(errno, temporary);
  }
  for (const fs::path& companion : present) {
    if (::unlink(companion.c_str()) != 0 && errno != ENOENT) {
      const int error = errno;
      if (!aside.empty()) ::rename(aside.c_str(), target.c_str());
      return FailWith(error, temporary);
    }
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    if (!aside.empty()) ::rename(aside.c_str(), target.c_str());
    return FailWith(error, temporary);
  }
  SyncFolder(target.parent_path());
  if (!aside.empty()) ::unlink(aside.c_str());
  return true;
}

}  // namespace

std::string ReportFileError(const std::string& what, const fs::path& path, int error) {
  const int callersErrno = errno;  // the caller may still pass it on
  std::string text = what + " " + path.string();
  if (error != 0) text += std::string(": ") + std::strerror(error);
  qWarning("%s", text.c_str());
  errno = callersErrno;
  return text;
}

fs::path ExecutableFolder() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return executable.parent_path();
}

bool FileExists(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::optional<std::string> ReadWholeFile(const fs::path& path, std::uintmax_t mostBytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer before it can be refused.
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.Valid()) {
    // A missing file is an answer, not a failure: it reads as nothing.
    if (errno != ENOENT) ReportFileError("cannot open", path, errno);
    return std::nullopt;
  }
  // Checked on the open descriptor, so what is read is what was checked.
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) {
    ReportFileError("cannot read", path, errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    ReportFileError("not a regular file:", path, 0);
    return std::nullopt;
  }

  // A sparse file can claim any size at no cost to whoever made it.
  const auto tooLarge = [&] {
    ReportFileError("larger than " + std::to_string(mostBytes) + " bytes, not read:", path, 0);
    return std::nullopt;
  };
  if (static_cast<std::uintmax_t>(info.st_size) > mostBytes) return tooLarge();

  std::string content;
  content.reserve(static_cast<size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      ReportFileError("cannot read", path, errno);
      return std::nullopt;
    }
    if (count == 0) break;
    // A file that grows while it is read is held to the same bound.
    if (content.size() + static_cast<size_t>(count) > mostBytes) return tooLarge();
    content.append(buffer, static_cast<size_t>(count));
  }
  return content;
}

bool WriteWholeFileAtomically(const fs::path& path, std::string_view bytes,
                              std::optional<fs::perms> newFileMode) {
  fs::path temporary;
  FileDescriptor file(CreateTemporaryBeside(path, temporary));
  if (!file.Valid()) return false;
  if (!WriteAll(file.Get(), bytes)) return FailWith(errno, temporary);
  return PutInPlace(file, temporary, path, newFileMode, {});
}

fs::path TemporaryPathBeside(const fs::path& target) { return TemporaryNameBeside(target); }

bool ReplaceFileWith(const fs::path& temporary, const fs::path& target,
                     std::optional<fs::perms> newFileMode, const std::vector<fs::path>& companions) {
  FileDescriptor file(::open(temporary.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat info {};
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0) return FailWith(errno, temporary);
  if (!S_ISREG(info.st_mode)) return FailWith(EINVAL, {});  // not ours to remove
  return PutInPlace(file, temporary, target, newFileMode, companions);
}

StoreFileLock::StoreFileLock(const fs::path& storeFile) {
  const fs::path lockFile =
      storeFile.parent_path() / ("." + storeFile.filename().string() + ".lock");
  // O_NONBLOCK: a FIFO put in its place must not hold up the open; O_NOFOLLOW: the lock
  // file is ours, not something a link points at.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  // A lock file made by another user may be readable only; flock needs no more.
  if (fd < 0 && errno == EACCES) fd = ::open(lockFile.c_str(), O_RDONLY | kFlags);
  if (fd < 0) {
    error_ = ReportFileError("cannot open the lock file", lockFile, errno);
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error_ = ReportFileError("not a regular file:", lockFile, 0);
    return;
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    error_ = ReportFileError("cannot lock", lockFile, errno);
    ::close(fd);
    return;
  }
  fd_ = fd;
  RemoveStaleTemporaryFiles(storeFile);
}

StoreFileLock::~StoreFileLock() {
  // Closing the only descriptor of the lock file releases the lock.
  if (fd_ >= 0) ::close(fd_);
}

bool WriteStoreFile(const fs::path& path, std::string_view bytes,
                    std::optional<fs::perms> newFileMode) {
  const StoreFileLock lock(path);
  if (!lock.Held()) return false;
  if (WriteWholeFileAtomically(path, bytes, newFileMode)) return true;
  const int error = errno;
  ReportFileError("cannot write", path, error);
  errno = error;
  return false;
}

bool CopyWholeFile(const fs::path& from, const fs::path& to, std::uintmax_t mostBytes,
                   std::optional<fs::perms> newFileMode) {
  const std::optional<std::string> content = ReadWholeFile(from, mostBytes);
  if (!content) return false;
  return WriteWholeFileAtomically(to, *content, newFileMode);
}

bool DeleteFileAt(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  if (error || !fs::exists(status) || fs::is_directory(status)) return false;
  return ::unlink(path.c_str()) == 0;
}

std::optional<fs::path> ResolvedPath(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) return std::nullopt;
  fs::path resolved = fs::weakly_canonical(absolute, error);
  if (error) return std::nullopt;
  return resolved;
}

std::string SafeFileNamePart(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<unsigned char>(c);
    const bool c1Control = byte == 0xC2 && i + 1 < text.size() &&
                           static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c == '.' && i + 1 < text.size() && text[i + 1] == '.') {
      safe += "__";
      ++i;
    } else if (c1Control) {
      safe += '_';
      ++i;
    } else if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) {
      safe += '_';
    } else {
      safe += c;
    }
  }
  return safe;
}
