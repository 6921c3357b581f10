#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "accounts/AccountStore.h"

class OneRegistrationWindow;
struct Session;

namespace Ui {
class AccountsWindow;
}

// Where the operator manages the accounts: the list of names in record order, a new
// password for the selected account, deleting it, registering another one and the
// registration switch of the login window. No stored password is ever shown. In a guest
// session the list can be looked at, but nothing can be changed. Deletes itself when
// closed.
class AccountsWindow : public QDialog {
  Q_OBJECT

 public:
  // "添加" shows the session's one registration window, `registration`, over this one.
  AccountsWindow(Session& session, AccountStore& store, OneRegistrationWindow& registration,
                 QWidget* parent);
  ~AccountsWindow() override;

  // Refills the list from the store; afterwards no account is selected.
  void RefreshAccountList();

 private:
  void InitAccountsWindow();
  void ShowSelectedAccount();
  void ChangeAccountPassword();
  void DeleteSelectedAccount();
  void OpenRegistrationFromAccounts();
  void SaveAllowRegistration();

  Session& session_;
  AccountStore& store_;
  std::unique_ptr<Ui::AccountsWindow> ui_;
  // The account the buttons act on: the selected item's record and name.
  std::optional<AccountStore::ListedAccount> selectedAccount_;
  OneRegistrationWindow& registration_;
};
