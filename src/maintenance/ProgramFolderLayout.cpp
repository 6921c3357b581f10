#include "maintenance/ProgramFolderLayout.h"

#include <system_error>

#include "app/SystemSettings.h"
#include "maintenance/Rebuilds.h"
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
         WriteIniValue(file, "system", SystemSettings::kNoticeServer, "");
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

  for (RebuildTarget target :
       {RebuildTarget::RecordDatabase, RebuildTarget::AccountStore, RebuildTarget::SettingsFile}) {
    const auto file = RebuildTargetPath(folder, target);
    if (!FileExists(file) && !RebuildFromTemplate(folder, target)) {
      error = "cannot write " + file.string() +
              " (are DatabasePassword and AdminPassword set in date/system.ini?)";
      return false;
    }
  }
  return true;
}
