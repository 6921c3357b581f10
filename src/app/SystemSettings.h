#pragma once

#include <filesystem>
#include <string>

// "date/system.ini", section "system": what must not be built into the program. No
// rebuild touches this file.
namespace SystemSettings {

inline constexpr const char* kDatabasePassword = "DatabasePassword";
inline constexpr const char* kAdminPassword = "AdminPassword";
inline constexpr const char* kGuestLogin = "GuestLogin";
inline constexpr const char* kNoticeServer = "NoticeServer";
inline constexpr const char* kDepartmentPermissions = "DepartmentPermissions";

std::filesystem::path PathIn(const std::filesystem::path& programFolder);

std::string DatabasePassword(const std::filesystem::path& programFolder);
std::string AdminPassword(const std::filesystem::path& programFolder);
// True only when GuestLogin holds exactly "真".
bool GuestLoginAllowed(const std::filesystem::path& programFolder);
std::string NoticeServer(const std::filesystem::path& programFolder);
// The departments window's permission switch: "假" makes it apply configuration.ini and
// take no changes; empty by default.
std::string DepartmentPermissions(const std::filesystem::path& programFolder);

}  // namespace SystemSettings
