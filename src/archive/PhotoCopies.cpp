#include "archive/PhotoCopies.h"

#include <system_error>

#include "archive/PersonnelDatabase.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMostCopiesPerName = 1000;

const char* NameEnding(PhotoKind kind) {
  switch (kind) {
    case PhotoKind::Head:
      return "";
    case PhotoKind::IdFront:
      return "证件一";
    case PhotoKind::IdBack:
      return "证件二";
  }
  return "";
}

// `<name><ending>.dor` for the first copy, then `<name><ending>(2).dor`, `(3)`, ...
std::string CopyFileName(const std::string& personName, PhotoKind kind, int number) {
  std::string name = SafeFileNamePart(personName) + NameEnding(kind);
  if (number > 1) name += "(" + std::to_string(number) + ")";
  return name + ".dor";
}

}  // namespace

PhotoCopies::PhotoCopies(PersonnelDatabase& database, const fs::path& programFolder)
    : database_(database), imageFolder_(fs::absolute(programFolder / "Image").lexically_normal()) {}

std::string PhotoCopies::MakeCopy(const std::string& personName, PhotoKind kind,
                                  const std::string& source) {
  if (source.empty()) return {};
  const std::optional<fs::path> copy = FreeCopyPath(personName, kind);
  if (!copy || !CopyWholeFile(source, *copy, kPhotoFileByteLimit,
                              fs::perms::owner_read | fs::perms::owner_write)) {
    return {};
  }
  return copy->string();
}

void PhotoCopies::DeleteUnnamed(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (path.empty() || !IsInImageFolder(path) || database_.IsPhotoPathInUse(path)) continue;
    DeleteFileAt(path);
  }
}

std::optional<fs::path> PhotoCopies::FreeCopyPath(const std::string& personName, PhotoKind kind) {
  // A database that cannot answer counts every name as taken; the bound ends the search.
  for (int number = 1; number <= kMostCopiesPerName; ++number) {
    fs::path candidate = imageFolder_ / CopyFileName(personName, kind, number);
    if (!IsTaken(candidate)) return candidate;
  }
  return std::nullopt;
}

// A name that a record still names is taken even when its file is missing: a copy made
// under it would also become that record's picture.
bool PhotoCopies::IsTaken(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error)) || database_.IsPhotoPathInUse(path.string());
}

bool PhotoCopies::IsInImageFolder(const fs::path& path) const {
  const std::optional<fs::path> folder = ResolvedPath(path.parent_path());
  const std::optional<fs::path> images = ResolvedPath(imageFolder_);
  return folder && images && *folder == *images;
}
