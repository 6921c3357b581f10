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

void ConnectAccountCommands(MainWindow& main, ProgramStores& stores,
                            std::function<void()> switchUser) {
  using enum MainCommand;
  main.SetCommandHandler(OpenAccountsWindow, [&main, &stores] {
    ShowModal(new AccountsWindow(stores.session, stores.accounts, &main));
  });

  // One registration window beside the main window, which stays usable.
  auto registration = std::make_shared<QPointer<RegistrationWindow>>();
  main.SetCommandHandler(OpenRegistrationWindow, [&main, &stores, registration] {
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
