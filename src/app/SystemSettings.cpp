/*
 * Reads each system setting by its key from the "system" section of date/system.ini through one
 * private helper. The file is read anew at every call, so an edit to it shows at the next call.
 */
#include "app/SystemSettings.h"

#include "platform/IniFile.h"

namespace SystemSettings {

namespace {
constexpr const char* kSection = "system";

std::string Read(const std::filesystem::path& programFolder, const char* key) {
  return ReadIniValue(PathIn(programFolder), kSection, key);
}
}  // namespace

std::filesystem::path PathIn(const std::filesystem::path& programFolder) {
  return programFolder / "date" / "system.ini";
}

std::string DatabasePassword(const std::filesystem::path& programFolder) {
  return Read(programFolder, kDatabasePassword);
}

std::string AdminPassword(const std::filesystem::path& programFolder) {
  return Read(programFolder, kAdminPassword);
}

// Any other text, including an empty or missing value or a differently written word, means no
// guest login.
bool GuestLoginAllowed(const std::filesystem::path& programFolder) {
  return Read(programFolder, kGuestLogin) == "真";
}

std::string NoticeServer(const std::filesystem::path& programFolder) {
  return Read(programFolder, kNoticeServer);
}

// Returned as raw text; the caller decides what "假" or any other value means.
std::string DepartmentPermissions(const std::filesystem::path& programFolder) {
  return Read(programFolder, kDepartmentPermissions);
}

}  // namespace SystemSettings
