#include "program/AccountCommands.h"

#include <QPointer>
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
  main.SetCommandHandler(OpenAccountsWindow, [&main, &stores] {
    OpenAccountStoreIfClosed(stores);
    auto* window = new AccountsWindow(stores.session, stores.accounts, &main);
    // A rebuilt store holds other accounts under other record numbers.
    QObject::connect(&stores, &ProgramStores::accountStoreReplaced, window,
                     &AccountsWindow::RefreshAccountList);
    ShowModal(window);
  });

  // One registration window beside the main window, which stays usable.
  auto registration = std::make_shared<QPointer<RegistrationWindow>>();
  main.SetCommandHandler(OpenRegistrationWindow, [&main, &stores, registration] {
    OpenAccountStoreIfClosed(stores);
    if (!*registration)
      *registration = new RegistrationWindow(stores.session, stores.accounts, &main);
    (*registration)->show();
    (*registration)->raise();
    (*registration)->activateWindow();
  });
  // A guest cannot add accounts.
  main.SetCommandEnabled(OpenRegistrationWindow, !stores.session.guestSession);

  main.SetCommandHandler(SwitchUser, std::move(switchUser));
  main.SetCommandHandler(OpenAboutWindow, [&main] { ShowModal(new AboutWindow(&main)); });
}
