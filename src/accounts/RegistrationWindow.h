#pragma once

#include <QDialog>
#include <memory>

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
