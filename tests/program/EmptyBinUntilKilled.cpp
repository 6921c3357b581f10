// A program run for a test that kills it: over the program folder given as its first
// argument, it signs in as the administrator, opens the recycle bin from the main window's
// menu and empties it from the bin's menu, answering Yes. When the success box shows, it
// writes "shown" to the file descriptor given as its second argument and waits there to
// be killed. Anything else it reports on that descriptor before it ends.
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <cstdlib>
#include <string>

#include "accounts/LoginWindow.h"
#include "archive/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/ProgramLook.h"
#include "platform/Resources.h"
#include "program/ProgramStores.h"
#include "program/WindowFlow.h"
#include "recycle/RecycleBinWindow.h"
#include "support/OperatorActions.h"
#include "support/WidgetDriving.h"

namespace {

int reportTo = -1;

void Report(const std::string& line) {
  const std::string text = line + "\n";
  if (::write(reportTo, text.data(), text.size()) < 0) std::_Exit(4);
}

[[noreturn]] void Fail(const std::string& why) {
  Report("failed: " + why);
  std::_Exit(3);
}

// The operator's answers: Yes to the question, and at the success box the wait for the
// kill. No other box or dialog belongs to this run.
class BoxThatWaits : public Dialogs {
 public:
  BoxAnswer ShowMessageBox(QWidget&, const QString& text, BoxStyle) override {
    if (text == QStringLiteral("确定清除回收站资料？")) return BoxAnswer::Yes;
    if (text != QStringLiteral("执行成功")) Fail("box " + text.toStdString());
    Report("shown");
    for (;;) ::pause();
  }
  QString ShowOpenFileDialog(QWidget&, const QString&) override { Fail("open-file dialog"); }
  QString BrowseForFolder(QWidget&, const QString&) override { Fail("folder browser"); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  reportTo = std::atoi(argv[2]);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  LoadResources();
  ApplyProgramLook();
  BoxThatWaits boxes;
  Dialogs::Install(&boxes);

  ProgramStores stores;
  stores.session.programFolder = argv[1];
  WindowFlow flow(stores);
  flow.Start();

  LoginWindow* login = ShownWindow<LoginWindow>();
  if (!login) Fail("no login window");
  Control<QComboBox>(*login, "accountCombo").setEditText(QStringLiteral("admin"));
  Control<QLineEdit>(*login, "passwordBox").setText(QStringLiteral("715"));
  Click(*login, "按钮2");
  MainWindow* main = ShownWindow<MainWindow>();
  if (!main) Fail("not signed in");
  if (!ChooseMenuItem(*main, "recycleBinAction")) Fail("no recycle-bin menu item");
  RecycleBinWindow* bin = ShownWindow<RecycleBinWindow>();
  if (!bin) Fail("no recycle bin");
  if (!ChooseMenuItem(*bin, "emptyRecycleBinAction")) Fail("no emptying menu item");
  Fail("the bin was emptied without its success box");
}
