#pragma once

#include "accounts/AccountStore.h"
#include "app/Session.h"
#include "archive/PersonnelDatabase.h"
#include "notices/BannerAddresses.h"

// What lives as long as the program: the session facts and the stores that the windows
// work on. Windows hold references to these, never to each other, so a switch of user
// or a rebuild can close and reopen a store without leaving a window dangling. The
// settings files are read and written per access and need no owner.
struct ProgramStores {
  Session session;
  AccountStore accounts;
  PersonnelDatabase database;
  // Read anew by each main window; kept across windows until replaced.
  BannerAddresses bannerAddresses;
};
