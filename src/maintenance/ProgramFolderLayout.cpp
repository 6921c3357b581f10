#include "maintenance/ProgramFolderLayout.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "accounts/AccountStore.h"
#include "app/AppSettingsFile.h"
#include "app/SystemSettings.h"
#include "archive/PersonnelDatabase.h"
#include "maintenance/Templates.h"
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

bool WriteSystemSettings(const fs::path& file) {
  return WriteStoreFile(file, "", kOwnerOnly) &&
         WriteIniValue(file, "system", SystemSettings::kDatabasePassword,
                       kDefaultDatabasePassword) &&
         WriteIniValue(file, "system", SystemSettings::kAdminPassword, kDefaultAdminPassword) &&
         WriteIniValue(file, "system", SystemSettings::kGuestLogin, kDefaultGuestLogin) &&
         WriteIniValue(file, "system", SystemSettings::kNoticeServer, "");
}

std::string CannotWrite(const fs::path& file) {
  return "cannot write " + file.string() + ": " + std::strerror(errno);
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
  if (!FileExists(systemIni) && !WriteSystemSettings(systemIni)) {
    error = "cannot write " + systemIni.string();
    return false;
  }

  // The store is made before anything else is written: a password that cannot be
  // hashed leaves the folder as it was.
  const auto accounts = folder / AccountStore::kFileName;
  std::optional<std::string> store;
  if (!FileExists(accounts)) {
    const std::string adminPassword = SystemSettings::AdminPassword(folder);
    if (adminPassword.empty()) {
      error = "AdminPassword is not set in " + systemIni.string();
      return false;
    }
    store = Templates::AccountStoreTemplate(adminPassword);
    if (!store) {
      error = "cannot hash the administrator's password";
      return false;
    }
  }

  const auto database = folder / PersonnelDatabase::kFileName;
  if (!FileExists(database) &&
      !Templates::WriteBlankDatabase(database, SystemSettings::DatabasePassword(folder))) {
    error = "cannot write " + database.string() + " (is DatabasePassword set?)";
    return false;
  }

  if (store && !WriteStoreFile(accounts, *store)) {
    error = CannotWrite(accounts);
    return false;
  }

  const auto settings = AppSettingsFile::PathIn(folder);
  if (!FileExists(settings) && !WriteStoreFile(settings, Templates::DefaultSettingsText())) {
    error = CannotWrite(settings);
    return false;
  }
  return true;
}
