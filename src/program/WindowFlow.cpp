#include "program/WindowFlow.h"

#include "accounts/LoginWindow.h"
#include "accounts/RegistrationWindow.h"
#include "archive/MainWindow.h"
#include "platform/Dialogs.h"
#include "platform/ProgramExit.h"
#include "program/AccountCommands.h"
#include "program/MaintenanceCommands.h"
#include "program/NoticeCommands.h"
#include "program/RecycleBinCommands.h"

WindowFlow::WindowFlow(ProgramStores& stores) : stores_(stores) {}

WindowFlow::~WindowFlow() {
  delete main_;
  delete leavingMain_;
}

void WindowFlow::Start() {
  // The login window finds the store open, or reports error 01.
  stores_.OpenAccountStore();
  login_ = std::make_unique<LoginWindow>(stores_.session, stores_.accounts);
  LoginWindow* login = login_.get();
  // The operator is whatever the account box holds at the moment of each action: kept
  // equal to it from the start on, at every change.
  stores_.session.signedInUser = login->AccountText();
  connect(login, &LoginWindow::accountTextChanged, this,
          [this](const QString& account) { stores_.session.signedInUser = account.toStdString(); });

  connect(login, &LoginWindow::signedIn, this, [this] { EnterSession(false); });
  connect(login, &LoginWindow::guestEntered, this, [this] { EnterSession(true); });
  connect(login, &LoginWindow::registrationRequested, this, &WindowFlow::OpenRegistrationFromLogin);
  // Without an account store nobody can sign in: the operator may rebuild it.
  connect(login, &LoginWindow::accountStoreUnavailable, this,
          [this, login] { OpenDatabaseSettingsWindow(stores_, login); });
  connect(&stores_, &ProgramStores::accountStoreReplaced, login,
          &LoginWindow::RereadRememberedAccount);
}

void WindowFlow::OpenRegistrationFromLogin() {
  OpenAccountStoreIfClosed(stores_);
  auto* registration = new RegistrationWindow(stores_.session, stores_.accounts, login_.get());
  // The session entered from here runs as the account just registered.
  connect(registration, &RegistrationWindow::loginNowChosen, this, [this](const QString& account) {
    login_->SetAccountText(account);
    EnterSession(false);
  });
  registration->setWindowModality(Qt::ApplicationModal);
  registration->show();
}

void WindowFlow::EnterSession(bool guest) {
  stores_.session.guestSession = guest;
  OpenMainWindow();
}

void WindowFlow::OpenMainWindow() {
  if (main_) return;
  // Each main window works on a connection of its own making: a file replaced or
  // repaired since the last one is taken as it is now. The window reports one that
  // does not open (error 04).
  stores_.OpenDatabase();
  main_ = new MainWindow(stores_.session, stores_.database, stores_.reads);
  ConnectAccountCommands(*main_, stores_, [this] { SwitchUser(); });
  ConnectRecycleBinCommands(*main_, stores_);
  ConnectMaintenanceCommands(*main_, stores_);
  ConnectNoticeCommands(*main_, stores_);
  // While the main window is open the login window takes no input, also after a guest
  // entry, where it stays visible.
  main_->setWindowModality(Qt::ApplicationModal);
  main_->show();
}

void WindowFlow::SwitchUser() {
  if (stores_.session.firstLogin == "1") {
    if (main_ &&
        WindowDialogs(*main_).ShowMessageBox(
            QStringLiteral("该账号为第一次登录，需要手动重新运行系统才可以切换,是否切换？"),
            BoxStyle::QuestionIcon | BoxStyle::YesNo) == BoxAnswer::Yes) {
      ExitProgram(0);
    }
    return;
  }
  login_->ShowForNextOperator();
  // Runs from one of the main window's own menu items: the window goes at once, and is
  // deleted once that handler has returned. Deleting it runs no close handler.
  leavingMain_ = main_;
  main_ = nullptr;
  if (leavingMain_) {
    leavingMain_->hide();
    leavingMain_->deleteLater();
  }
}
