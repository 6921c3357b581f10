#include "maintenance/ProgramFolderLayout.h"

#include <system_error>
#include <utility>

#include "app/SystemSettings.h"
#include "maintenance/Rebuilds.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace fs = std::filesystem;

namespace {

// The values a new program folder starts with; an office changes them in the file.
constexpr const char* kDefaultDatabasePassword = "pastek";
constexpr const char* kDefaultAdminPassword = "715";
constexpr const char* kDefaultGuestLogin = "假";

// It holds the database password: readable by its owner only from the start.
constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

// An office may write its own date/system.ini before the first layout (its passwords,
// its notice server): the keys it lacks get their defaults, the keys it has are kept, and
// the file is made readable by its owner only before anything is added to it.
bool CompleteSystemSettings(const fs::path& file) {
  if (!FileExists(file) && !WriteStoreFile(file, "", kOwnerOnly)) return false;
  std::error_code error;
  fs::permissions(file, kOwnerOnly, fs::perm_options::replace, error);
  if (error) return false;
  const std::pair<const char*, const char*> defaults[] = {
      {SystemSettings::kDatabasePassword, kDefaultDatabasePassword},
      {SystemSettings::kAdminPassword, kDefaultAdminPassword},
      {SystemSettings::kGuestLogin, kDefaultGuestLogin},
      {SystemSettings::kNoticeServer, ""},
      {SystemSettings::kDepartmentPermissions, ""},
  };
  for (const auto& [key, value] : defaults) {
    if (!HasIniKey(file, "system", key) && !WriteIniValue(file, "system", key, value)) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool LayOutProgramFolder(const fs::path& folder, std::string& error) {
  for (const char* sub : {"date", "Image", "Gdocumentation"}) {
    std::error_code ec;
    fs::create_directories(folder / sub, ec);
    if (ec) {
      error = "cannot create " + (folder / sub).string() + ": " + ec.message();
      return false;
    }
  }

  const auto systemIni = SystemSettings::PathIn(folder);
  if (!CompleteSystemSettings(systemIni)) {
    error = "cannot write " + systemIni.string();
    return false;
  }

  // The account store first: when the administrator's password cannot be hashed,
  // nothing more is written and the folder stays as it was.
  for (RebuildTarget target :
       {RebuildTarget::AccountStore, RebuildTarget::RecordDatabase, RebuildTarget::SettingsFile}) {
    const auto file = RebuildTargetPath(folder, target);
    if (!FileExists(file) && !RebuildFromTemplate(folder, target)) {
      error = "cannot write " + file.string() +
              " (are DatabasePassword and AdminPassword set in date/system.ini, and can the"
              " administrator's password be hashed?)";
      return false;
    }
  }
  return true;
}
