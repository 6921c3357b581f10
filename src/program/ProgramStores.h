#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <string>

#include "accounts/AccountStore.h"
#include "app/Session.h"
#include "archive/PersonnelDatabase.h"
#include "archive/ReadPool.h"
#include "notices/BannerAddresses.h"

// What lives as long as the program: the session facts and the stores that the windows
// work on. Windows hold references to these, never to each other, so a switch of user
// or a rebuild can close and reopen a store without leaving a window dangling. The
// settings files are read and written per access and need no owner.
//
// Only this class opens, reopens and closes the two stores; the windows find them open
// (or not) and report what they find. It keeps how the database was opened, and the
// program's read pool opens its read-only connections that way; a reopen on another
// file (or with another password) makes the pool drop the connections it had.
class ProgramStores : public QObject {
  Q_OBJECT

 public:
  Session session;
  AccountStore accounts;
  PersonnelDatabase database;
  // The program's background reads of the database.
  ReadPool reads;
  // Read anew by each main window; kept across windows until replaced.
  BannerAddresses bannerAddresses;

  // Opens Date.mdb of the program folder with the password of date/system.ini, in place
  // of the connection held before. On false the database stands closed. The reason
  // goes to standard error.
  bool OpenDatabase();
  // Opens zh.edb of the program folder in place of the file held before.
  bool OpenAccountStore();

  // A rebuild wrote a new file: the store is opened on it, with the password it was
  // opened with before, and the change announced; the records read before are gone
  // either way. False when the new file does not open: the database then stands closed.
  bool ReopenRebuiltDatabase();
  void ReopenRebuiltAccountStore();

 signals:
  // Date.mdb was replaced by a blank file or emptied: every 编号 read before may now name
  // another person, so no window may act on a record it read before.
  void databaseReplaced();
  // zh.edb was written anew: record numbers and accounts read before are gone.
  void accountStoreReplaced();

 private:
  bool OpenDatabaseWith(const std::string& password);

  // The password the database was last opened with; empty before any open.
  std::string databasePassword_;
  // The file the read pool's connections are on: its device and inode.
  std::pair<uint64_t, uint64_t> readFile_{};
};
