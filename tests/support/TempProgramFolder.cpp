/*
 * Lays out a program folder in a fresh temporary directory and builds sessions over it; a failed
 * layout fails the test with the layout's error.
 */
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include "maintenance/ProgramFolderLayout.h"

TempProgramFolder::TempProgramFolder() : path_(dir_.path().toStdString()) {
  std::string error;
  EXPECT_TRUE(LayOutProgramFolder(path_, error)) << error;
}

Session TempProgramFolder::MakeSession(const std::string& user) const {
  Session session;
  session.programFolder = path_;
  session.signedInUser = user;
  session.localIp = "10.0.0.7";
  return session;
}
