/*
 * Holds the defaults each test starts with: UnscriptedDialogs fails the test at every dialog, and
 * the exit handler pushes codes into a function-local vector instead of exiting. Before each test
 * the listener clears that vector and installs both; after it, the listener fails the test for
 * each code not taken and installs them again, so dialogs or a handler a test left in place do not
 * reach the next test.
 */
#include "support/TestDefaults.h"

#include "platform/ProgramExit.h"

namespace {

std::vector<int>& RecordedExits() {
  static std::vector<int> exits;
  return exits;
}

}  // namespace

BoxAnswer UnscriptedDialogs::ShowMessageBox(QWidget&, const QString& text, BoxStyle style) {
  ADD_FAILURE() << "message box shown that the test did not script: \"" << text.toStdString()
                << "\" flags " << static_cast<int>(style);
  // A box with Yes and No gets No and any other box gets Ok, as a cancelling operator would
  // answer.
  return HasButtons(style, BoxStyle::YesNo) ? BoxAnswer::No : BoxAnswer::Ok;
}

QString UnscriptedDialogs::ShowOpenFileDialog(QWidget&, const QString& filter) {
  ADD_FAILURE() << "open-file dialog shown that the test did not script: filter \""
                << filter.toStdString() << "\"";
  return {};
}

QString UnscriptedDialogs::BrowseForFolder(QWidget&, const QString& title) {
  ADD_FAILURE() << "folder browser shown that the test did not script: \"" << title.toStdString()
                << "\"";
  return {};
}

UnscriptedDialogs& UnscriptedDialogs::Instance() {
  static UnscriptedDialogs dialogs;
  return dialogs;
}

void InstallTestDefaults() {
  Dialogs::Install(&UnscriptedDialogs::Instance());
  InstallTestExitHandler();
}

void InstallTestExitHandler() {
  SetProgramExitHandler([](int code) { RecordedExits().push_back(code); });
}

// std::exchange hands back the codes and leaves the vector empty in one step.
std::vector<int> TakeProgramExits() { return std::exchange(RecordedExits(), {}); }

void CheckProgramExitsTaken() {
  for (int code : TakeProgramExits()) {
    ADD_FAILURE() << "the program asked to exit with code " << code
                  << " and the test did not expect it";
  }
}

void TestDefaultsListener::OnTestStart(const ::testing::TestInfo&) {
  RecordedExits().clear();
  InstallTestDefaults();
}

// End events reach listeners in reverse order, so this runs before the result is printed
// and a failure here is reported with the test.
void TestDefaultsListener::OnTestEnd(const ::testing::TestInfo&) {
  CheckProgramExitsTaken();
  InstallTestDefaults();
}
