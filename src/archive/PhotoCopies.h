#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class PersonnelDatabase;

// The most a person's picture file (a photo, an ID-card scan) may hold: it is read whole to
// be shown, copied or exported, and a larger one is treated as unreadable.
inline constexpr std::uintmax_t kPhotoFileByteLimit = 64 * 1024 * 1024;

// The three pictures a person's record can name.
enum class PhotoKind { Head, IdFront, IdBack };

// The copies of persons' pictures kept in the program folder's Image/. A copy is named
// after its person, and persons may share a name, so a copy never replaces a file that
// a record still names, and a file is deleted only once no record names it.
class PhotoCopies {
 public:
  PhotoCopies(PersonnelDatabase& database, const std::filesystem::path& programFolder);

  // Copies `source` into Image/ under the first free name for the person and returns the
  // copy's absolute path; the copy is readable by its owner only (it may be an ID card).
  // Empty text when `source` is empty or cannot be copied, or when no free name is found.
  std::string MakeCopy(const std::string& personName, PhotoKind kind, const std::string& source);

  // Deletes each of `paths` that is a file in Image/ and that no row of 全局浏览 or 回收站
  // names, by that path or by any other way to the same file.
  void DeleteUnnamed(const std::vector<std::string>& paths);

 private:
  std::optional<std::filesystem::path> FreeCopyPath(const std::string& personName, PhotoKind kind);
  bool IsTaken(const std::filesystem::path& path);
  bool IsInImageFolder(const std::filesystem::path& path) const;

  PersonnelDatabase& database_;
  std::filesystem::path imageFolder_;
};
