#pragma once

#include <QObject>

#include "accounts/AccountStore.h"
#include "app/Session.h"
#include "archive/PersonnelDatabase.h"
#include "notices/BannerAddresses.h"

// What lives as long as the program: the session facts and the stores that the windows
// work on. Windows hold references to these, never to each other, so a switch of user
// or a rebuild can close and reopen a store without leaving a window dangling. The
// settings files are read and written per access and need no owner.
class ProgramStores : public QObject {
  Q_OBJECT

 public:
  Session session;
  AccountStore accounts;
  PersonnelDatabase database;
  // Read anew by each main window; kept across windows until replaced.
  BannerAddresses bannerAddresses;

 signals:
  // Date.mdb was replaced by a blank file or emptied: every 编号 read before may now name
  // another person, so no window may act on a record it read before.
  void databaseReplaced();
  // zh.edb was written anew: record numbers and accounts read before are gone.
  void accountStoreReplaced();
};
