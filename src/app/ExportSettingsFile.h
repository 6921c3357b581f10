#pragma once

#include <filesystem>
#include <string>

// "date/foms.ini", section "foms": the folder that receives exported record cards, as the
// operator typed it. A missing file, section or key reads as empty text: no folder set.
namespace ExportSettingsFile {

std::filesystem::path PathIn(const std::filesystem::path& programFolder);

std::string ReadExportFolder(const std::filesystem::path& programFolder);

bool WriteExportFolder(const std::filesystem::path& programFolder, const std::string& folder);

}  // namespace ExportSettingsFile
