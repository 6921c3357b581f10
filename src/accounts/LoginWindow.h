#pragma once

#include <QWidget>
#include <memory>

#include "accounts/AccountStore.h"
#include "app/Session.h"

namespace Ui {
class LoginWindow;
}

// The first window: the operator signs in, enters as a guest or registers. It stays
// loaded for the whole run, hidden while a signed-in main window is open; the text of
// its account box is the operator of every action.
class LoginWindow : public QWidget {
  Q_OBJECT

 public:
  // Starts the window: shows it, applies the switches of date/date.ini, shows the
  // remembered account of `store` (opened by the caller; error 01 when it is not open)
  // and takes the local address.
  LoginWindow(Session& session, AccountStore& store, QWidget* parent = nullptr);
  ~LoginWindow() override;

  void CheckLogin();
  void GuestLogin();

  // The account box's text at this moment: the operator.
  std::string AccountText() const;
  // Puts `account` into the account box: the operator from now on.
  void SetAccountText(const QString& account);
  // Shows the window again for the next operator, with both boxes empty; the box keeps
  // its one item, the account remembered at start.
  void ShowForNextOperator();

 public slots:
  // zh.edb was written anew and reopened: offers its remembered account. While a
  // signed-in session runs behind the hidden window, the account box keeps its text: it
  // names the session's operator.
  void RereadRememberedAccount();

 signals:
  void signedIn();      // a record accepted the account and password; the window is hidden
  void guestEntered();  // the guest button was pressed (and guests are allowed)
  void registrationRequested();
  // The account box's text changed, by typing, choosing or from code: the operator.
  void accountTextChanged(const QString& account);
  // zh.edb was not open at the start (error 01). Emitted once the event loop
  // runs, so that whoever created the window has connected to it.
  void accountStoreUnavailable();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The window has no frame, but a window manager can still close it (Alt+F4): that
  // ends the program like "关闭", rather than leaving it running with no window.
  void closeEvent(QCloseEvent* event) override;

 private:
  void StartLoginWindow();
  // Puts the window in the middle of its screen, at start and each time it comes back.
  void CentreOnScreen();
  void ApplyLoginSwitches();
  void FillRememberedAccount();

  Session& session_;
  AccountStore& store_;
  std::unique_ptr<Ui::LoginWindow> ui_;
};
