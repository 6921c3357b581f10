#pragma once

#include <QDialog>
#include <memory>

#include "platform/OneWindow.h"

class AccountStore;
struct Session;

namespace Ui {
class RegistrationWindow;
}

// Adds an account to the store: a name, a password and the password again. A successful
// registration asks whether to log in now; any answer but Yes ends the program. The
// window deletes itself when closed.
class RegistrationWindow : public QDialog {
  Q_OBJECT

 public:
  RegistrationWindow(Session& session, AccountStore& store, QWidget* parent);
  ~RegistrationWindow() override;

  void RegisterAccount();

 signals:
  // "是否现在就登录?" was answered Yes for the new account: the session is now a first
  // login. The window closes right after.
  void loginNowChosen(const QString& account);

 private:
  Session& session_;
  AccountStore& store_;
  std::unique_ptr<Ui::RegistrationWindow> ui_;
};

// The one registration window of a session, whichever window asks for it: the main
// window's "账号添加" or the accounts window's "添加". The first ask opens it, a later one
// brings the open one to the front. It belongs to the window that asked last, so that it
// takes input beside a modal one (the accounts window); when that window closes, it goes
// to the window the accounts window stood beside, as the operator left it.
class OneRegistrationWindow : public QObject {
  Q_OBJECT

 public:
  OneRegistrationWindow(Session& session, AccountStore& store);

  RegistrationWindow& ShowOver(QWidget& owner);
  // The open window, or nullptr.
  RegistrationWindow* Open() const { return window_.Open(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Session& session_;
  AccountStore& store_;
  OneWindow<RegistrationWindow> window_;
};
