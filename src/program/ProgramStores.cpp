#include "program/ProgramStores.h"

#include <sys/stat.h>

#include "app/SystemSettings.h"

namespace {

// The file's device and inode; {0, 0} when it cannot be told.
std::pair<uint64_t, uint64_t> FileIdentity(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return {0, 0};
  return {uint64_t(info.st_dev), uint64_t(info.st_ino)};
}

}  // namespace

bool ProgramStores::OpenDatabase() {
  return OpenDatabaseWith(SystemSettings::DatabasePassword(session.programFolder));
}

bool ProgramStores::OpenDatabaseWith(const std::string& password) {
  const std::filesystem::path file = session.programFolder / PersonnelDatabase::kFileName;
  const bool opened = database.Open(file, password);
  using Identity = std::pair<uint64_t, uint64_t>;
  const Identity identity = opened ? FileIdentity(file) : Identity{};
  // The pool keeps its connections while the database is the same file opened the same
  // way (a new main window, a switch of user); otherwise they go, and new ones open as
  // the window's connection did, or none while it is closed.
  if (!opened || identity != readFile_ || password != databasePassword_ || identity == Identity{}) {
    readFile_ = identity;
    if (opened) {
      reads.DatabaseOpened([file, password](PersonnelDatabase& reader) {
        return reader.OpenReadOnly(file, password);
      });
    } else {
      reads.DatabaseOpened({});
    }
  }
  if (opened) databasePassword_ = password;
  return opened;
}

bool ProgramStores::OpenAccountStore() {
  return accounts.Open(session.programFolder / AccountStore::kFileName);
}

bool ProgramStores::ReopenRebuiltDatabase() {
  // The new file is always another one: the pool's connections go with the old. It is
  // opened as the one it replaces was (a rebuild before any open: as a main window would).
  readFile_ = {};
  const bool opened =
      databasePassword_.empty() ? OpenDatabase() : OpenDatabaseWith(databasePassword_);
  emit databaseReplaced();
  return opened;
}

void ProgramStores::ReopenRebuiltAccountStore() {
  OpenAccountStore();
  emit accountStoreReplaced();
}
