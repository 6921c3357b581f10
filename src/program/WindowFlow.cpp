#include "program/WindowFlow.h"

#include "accounts/LoginWindow.h"
#include "archive/MainWindow.h"
#include "program/MaintenanceCommands.h"
#include "program/NoticeCommands.h"
#include "program/RecycleBinCommands.h"

WindowFlow::WindowFlow(ProgramStores& stores) : stores_(stores) {}

WindowFlow::~WindowFlow() { delete main_; }

void WindowFlow::Start() {
  login_ = std::make_unique<LoginWindow>(stores_.session, stores_.accounts);
  LoginWindow* login = login_.get();
  // The operator is whatever the account box holds at the moment of each action.
  stores_.session.signedInUser = [login] { return login->AccountText(); };

  connect(login, &LoginWindow::signedIn, this, &WindowFlow::OpenMainWindow);
  connect(login, &LoginWindow::guestEntered, this, &WindowFlow::OpenMainWindow);
  // Without an account store nobody can sign in: the operator may rebuild it.
  connect(login, &LoginWindow::accountStoreUnavailable, this,
          [this, login] { OpenDatabaseSettingsWindow(stores_, *login, main_, login); });
}

void WindowFlow::OpenMainWindow() {
  if (main_) return;
  main_ = new MainWindow(stores_.session, stores_.database);
  ConnectRecycleBinCommands(*main_, stores_);
  ConnectMaintenanceCommands(*main_, stores_, *login_);
  ConnectNoticeCommands(*main_, stores_);
  // While the main window is open the login window takes no input, also after a guest
  // entry, where it stays visible.
  main_->setWindowModality(Qt::ApplicationModal);
  main_->show();
}
