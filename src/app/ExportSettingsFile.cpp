/*
 * Reads and writes the one export-folder value in date/foms.ini. Each call rebuilds the file's
 * path from the program folder.
 */
#include "app/ExportSettingsFile.h"

#include "platform/IniFile.h"

namespace ExportSettingsFile {

namespace {
constexpr const char* kSection = "foms";
constexpr const char* kExportFolder = "Export file path";
}  // namespace

std::filesystem::path PathIn(const std::filesystem::path& programFolder) {
  return programFolder / "date" / "foms.ini";
}

std::string ReadExportFolder(const std::filesystem::path& programFolder) {
  return ReadIniValue(PathIn(programFolder), kSection, kExportFolder);
}

// Returns whatever WriteIniValue reports. The text is passed on as given, so writing an empty
// folder later reads back as no folder set.
bool WriteExportFolder(const std::filesystem::path& programFolder, const std::string& folder) {
  return WriteIniValue(PathIn(programFolder), kSection, kExportFolder, folder);
}

}  // namespace ExportSettingsFile
