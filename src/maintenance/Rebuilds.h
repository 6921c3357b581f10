#pragma once

#include <filesystem>

// The three data files that can be written afresh from their templates.
enum class RebuildTarget {
  RecordDatabase,  // "Date.mdb": the five tables, no rows, encrypted with DatabasePassword
  AccountStore,    // "zh.edb": the one account "admin" with AdminPassword
  SettingsFile,    // "date/date.ini": the default settings
};

std::filesystem::path RebuildTargetPath(const std::filesystem::path& programFolder,
                                        RebuildTarget target);

// Writes the target's template completely beside the target and then renames it over the
// target, so a failed rebuild leaves the old file (or none) as it was. The passwords come
// from "date/system.ini"; false when one is missing or the file cannot be written.
bool RebuildFromTemplate(const std::filesystem::path& programFolder, RebuildTarget target);
