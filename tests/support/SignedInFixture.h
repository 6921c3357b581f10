#pragma once

// A whole program run over a temporary program folder: the login window, a sign-in
// through its controls and the main window it opens, with scripted dialogs, a fixed world
// and a second connection to the database file.
#include <gtest/gtest.h>

#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "accounts/LoginWindow.h"
#include "archive/MainWindow.h"
#include "archive/PersonnelRecord.h"
#include "platform/Database.h"
#include "program/ProgramStores.h"
#include "program/WindowFlow.h"
#include "support/DatabaseRows.h"
#include "support/FixedWorld.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

class SignedInFixture : public ::testing::Test {
 public:
  // The login window, shown or hidden.
  static LoginWindow* Login();

  // Signs in through the login window's controls; the main window that opened, or nullptr.
  static MainWindow* SignIn(const QString& account, const QString& password);

 protected:
  SignedInFixture();
  ~SignedInFixture() override;

  std::filesystem::path DatabaseFile() const;

  // Writes persons into the database file as another program would, before the run.
  void AddPersons(const std::vector<PersonnelRecord>& persons);

  // Starts the run: the login window shows itself.
  void StartProgram();

  // Starts the program and signs in as the administrator; `main` is the main window.
  MainWindow& StartAndSignIn();

  Database& SecondConnection() { return otherConnection_.Get(); }
  std::vector<TableRow> TableRows(const std::string& table) {
    return otherConnection_.Rows(table);
  }

  TempProgramFolder folder;
  FixedWorld world;
  WatchedDialogs dialogs;
  ProgramStores stores;
  std::unique_ptr<WindowFlow> flow;
  MainWindow* main = nullptr;
  std::vector<int>& exitCodes = world.exitCodes;

 private:
  OtherConnection otherConnection_;
};
