#include "program/ProgramStores.h"

#include "app/SystemSettings.h"

bool ProgramStores::OpenDatabase() {
  const std::filesystem::path& folder = session.programFolder;
  return database.Open(folder / PersonnelDatabase::kFileName,
                       SystemSettings::DatabasePassword(folder));
}

bool ProgramStores::OpenAccountStore() {
  return accounts.Open(session.programFolder / AccountStore::kFileName);
}

void ProgramStores::ReopenRebuiltDatabase() {
  OpenDatabase();
  emit databaseReplaced();
}

void ProgramStores::ReopenRebuiltAccountStore() {
  OpenAccountStore();
  emit accountStoreReplaced();
}
