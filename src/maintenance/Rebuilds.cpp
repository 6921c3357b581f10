/*
 * Maps each rebuild target to its file in the program folder and rewrites that file from its
 * template, taking passwords from the system settings.
 */
#include "maintenance/Rebuilds.h"

#include <optional>
#include <string>

#include "accounts/AccountStore.h"
#include "app/AppSettingsFile.h"
#include "app/SystemSettings.h"
#include "archive/PersonnelDatabase.h"
#include "maintenance/Templates.h"
#include "platform/Files.h"

std::filesystem::path RebuildTargetPath(const std::filesystem::path& programFolder,
                                        RebuildTarget target) {
  switch (target) {
    case RebuildTarget::RecordDatabase:
      return programFolder / PersonnelDatabase::kFileName;
    case RebuildTarget::AccountStore:
      return programFolder / AccountStore::kFileName;
    case RebuildTarget::SettingsFile:
      return AppSettingsFile::PathIn(programFolder);
  }
  // Reached only for a value outside the three enumerators; the caller then gets an empty path.
  return {};
}

bool RebuildFromTemplate(const std::filesystem::path& programFolder, RebuildTarget target) {
  const std::filesystem::path file = RebuildTargetPath(programFolder, target);
  switch (target) {
    case RebuildTarget::RecordDatabase:
      // The password is read from the system settings at each rebuild, so a changed setting
      // applies to the next blank database.
      return Templates::WriteBlankDatabase(file, SystemSettings::DatabasePassword(programFolder));
    case RebuildTarget::AccountStore: {
      // An empty or unhashable administrator password gives nullopt, and false is returned before
      // any file is written.
      const std::optional<std::string> store =
          Templates::AccountStoreTemplate(SystemSettings::AdminPassword(programFolder));
      // The store holds password hashes: a new one is readable by its owner only.
      return store && WriteStoreFile(file, *store,
                                     std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write);
    }
    case RebuildTarget::SettingsFile:
      return WriteStoreFile(file, Templates::DefaultSettingsText());
  }
  return false;
}
