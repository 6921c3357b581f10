/*
 * Answers whether configuration.ini in the program folder grants one departments-window change;
 * the file is read again for every question.
 */
#include "app/DepartmentPermissionsFile.h"

#include "platform/IniFile.h"

namespace DepartmentPermissionsFile {

std::filesystem::path PathIn(const std::filesystem::path& programFolder) {
  return programFolder / "configuration.ini";
}

bool Allows(const std::filesystem::path& programFolder, const char* key) {
  return ReadIniValue(PathIn(programFolder), "configuration", key) == "真";
}

}  // namespace DepartmentPermissionsFile
