#pragma once

#include <filesystem>

// "configuration.ini" in the program folder, section "configuration": which changes the
// departments window allows while its permission switch holds "假".
namespace DepartmentPermissionsFile {

inline constexpr const char* kAllowNewDepartment = "允许新建部门";
inline constexpr const char* kAllowRenameDepartment = "允许修改部门名";
inline constexpr const char* kAllowDeleteDepartment = "允许删除部门";

std::filesystem::path PathIn(const std::filesystem::path& programFolder);

// True only when `key` holds exactly "真"; a missing file or key withholds the right. The
// file is read afresh at each call.
bool Allows(const std::filesystem::path& programFolder, const char* key);

}  // namespace DepartmentPermissionsFile
