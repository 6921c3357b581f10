#include "maintenance/ProgramFolderLayout.h"

#include <system_error>

#include "accounts/AccountStore.h"
#include "app/AppSettingsFile.h"
#include "app/SystemSettings.h"
#include "archive/PersonnelDatabase.h"
#include "maintenance/Templates.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace {

// The values a new program folder starts with; an office changes them in the file.
constexpr const char* kDefaultDatabasePassword = "pastek";
constexpr const char* kDefaultAdminPassword = "715";
constexpr const char* kDefaultGuestLogin = "假";

bool WriteSystemSettings(const std::filesystem::path& file) {
  return WriteIniValue(file, "system", SystemSettings::kDatabasePassword,
                       kDefaultDatabasePassword) &&
         WriteIniValue(file, "system", SystemSettings::kAdminPassword, kDefaultAdminPassword) &&
         WriteIniValue(file, "system", SystemSettings::kGuestLogin, kDefaultGuestLogin) &&
         WriteIniValue(file, "system", SystemSettings::kNoticeServer, "") &&
         WriteIniValue(file, "system", SystemSettings::kDepartmentPermissions, "");
}

}  // namespace

bool LayOutProgramFolder(const std::filesystem::path& folder, std::string& error) {
  for (const char* sub : {"date", "Image", "Gdocumentation"}) {
    std::error_code ec;
    std::filesystem::create_directories(folder / sub, ec);
    if (ec) {
      error = "cannot create " + (folder / sub).string() + ": " + ec.message();
      return false;
    }
  }

  const auto systemIni = SystemSettings::PathIn(folder);
  if (!FileExists(systemIni) && !WriteSystemSettings(systemIni)) {
    error = "cannot write " + systemIni.string();
    return false;
  }

  const auto database = folder / PersonnelDatabase::kFileName;
  if (!FileExists(database) &&
      !Templates::WriteBlankDatabase(database, SystemSettings::DatabasePassword(folder))) {
    error = "cannot write " + database.string() + " (is DatabasePassword set?)";
    return false;
  }

  const auto accounts = folder / AccountStore::kFileName;
  if (!FileExists(accounts)) {
    const auto store = Templates::AccountStoreTemplate(SystemSettings::AdminPassword(folder));
    if (!store || !WriteWholeFileAtomically(accounts, *store)) {
      error = "cannot write " + accounts.string() + " (is AdminPassword set?)";
      return false;
    }
  }

  const auto settings = AppSettingsFile::PathIn(folder);
  if (!FileExists(settings) &&
      !WriteWholeFileAtomically(settings, Templates::DefaultSettingsText())) {
    error = "cannot write " + settings.string();
    return false;
  }
  return true;
}
