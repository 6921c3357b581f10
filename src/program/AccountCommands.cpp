#include "program/AccountCommands.h"

#include <memory>

#include "accounts/AboutWindow.h"
#include "accounts/AccountsWindow.h"
#include "accounts/RegistrationWindow.h"
#include "archive/MainWindow.h"

namespace {

// Shows a window that deletes itself when closed, modal over the main window.
void ShowModal(QWidget* window) {
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
}

}  // namespace

void OpenAccountStoreIfClosed(ProgramStores& stores) {
  if (!stores.accounts.IsOpen()) stores.OpenAccountStore();
}

void ConnectAccountCommands(MainWindow& main, ProgramStores& stores,
                            std::function<void()> switchUser) {
  using enum MainCommand;
  // One registration window for the menu and the accounts window's "添加"; beside the
  // main window, it leaves the main window usable.
  auto registration = std::make_shared<OneRegistrationWindow>(stores.session, stores.accounts);
  main.SetCommandHandler(OpenAccountsWindow, [&main, &stores, registration] {
    OpenAccountStoreIfClosed(stores);
    auto* window = new AccountsWindow(stores.session, stores.accounts, *registration, &main);
    // A rebuilt store holds other accounts under other record numbers.
    QObject::connect(&stores, &ProgramStores::accountStoreReplaced, window,
                     &AccountsWindow::RefreshAccountList);
    ShowModal(window);
  });

  main.SetCommandHandler(OpenRegistrationWindow, [&main, &stores, registration] {
    OpenAccountStoreIfClosed(stores);
    registration->ShowOver(main);
  });
  // A guest cannot add accounts.
  main.SetCommandEnabled(OpenRegistrationWindow, !stores.session.guestSession);

  main.SetCommandHandler(SwitchUser, std::move(switchUser));
  main.SetCommandHandler(OpenAboutWindow, [&main] { ShowModal(new AboutWindow(&main)); });
}
