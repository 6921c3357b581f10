#pragma once

// What every test starts with, before any fixture installs its own: message boxes and
// file dialogs that fail the test at once instead of waiting for an operator who never
// comes, and a program exit that is recorded instead of ending anything.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Dialogs.h"

// Fails the running test at each box or dialog, naming it, and answers as a cancel would.
class UnscriptedDialogs : public Dialogs {
 public:
  BoxAnswer ShowMessageBox(QWidget& owner, const QString& text, BoxStyle style) override;
  QString ShowOpenFileDialog(QWidget& owner, const QString& filter) override;
  QString BrowseForFolder(QWidget& owner, const QString& title) override;

  static UnscriptedDialogs& Instance();
};

// Installs the failing dialogs and the recording exit handler.
void InstallTestDefaults();

// Puts back the recording exit handler (after a test's own handler is done).
void InstallTestExitHandler();

// The exit codes the recording handler took during this test; a test that expects an
// exit checks them here, which also clears them.
std::vector<int> TakeProgramExits();

// Fails the running test for every recorded exit that it did not take.
void CheckProgramExitsTaken();

// Installs the defaults before each test and checks the recorded exits after it.
class TestDefaultsListener : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override;
  void OnTestEnd(const ::testing::TestInfo&) override;
};
