#pragma once

#include <filesystem>
#include <string>

// What every window of one run shares: where the data files are and who works.
struct Session {
  // The folder that holds every data file: the executable's folder in the program.
  std::filesystem::path programFolder;

  // The operator: the text the login window's account box holds, kept equal to it by
  // the program layer at every change of the box. Empty until the login window exists.
  std::string signedInUser;

  std::string localIp;      // taken once, when the login window starts
  std::string firstLogin;   // "1" once the operator entered straight from a registration
  std::string sessionTime;  // taken when a main window opens its database
  // True while the main window was entered by "游客登录": a guest may look at the
  // accounts but not change, add or delete them.
  bool guestSession = false;

  // The folder last chosen for the photo export of the record card; empty when none was
  // chosen or the folder browser was cancelled.
  std::string photoExportFolder;

  const std::string& SignedInUser() const { return signedInUser; }
};
