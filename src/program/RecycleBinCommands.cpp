/*
 * Gives a main window's recycle-bin command a handler that asks a shared OneWindow to show a
 * RecycleBinWindow built by a lambda; the window's restores and emptyings refill the main window's
 * lists, and a database replacement makes it forget its rows.
 */
#include "program/RecycleBinCommands.h"

#include <memory>

#include "archive/MainWindow.h"
#include "platform/OneWindow.h"
#include "program/ProgramStores.h"
#include "recycle/RecycleBinWindow.h"

void ConnectRecycleBinCommands(MainWindow& main, ProgramStores& stores) {
  // Shared so that every copy of the handler works through one and the same OneWindow.
  auto open = std::make_shared<OneWindow<RecycleBinWindow>>();
  main.SetCommandHandler(MainCommand::OpenRecycleBinWindow, [&main, &stores, open] {
    open->Show([&main, &stores] {
      // A child of the main window, so it takes input while the main window is modal.
      auto* window = new RecycleBinWindow(stores.session, stores.database, &main);
      QObject::connect(window, &RecycleBinWindow::recordRestored, &main, [&main] {
        main.FillRecordCard();
        main.RefillPersonList();
      });
      QObject::connect(window, &RecycleBinWindow::binEmptied, &main,
                       &MainWindow::RefillOperationLogList);
      QObject::connect(&stores, &ProgramStores::databaseReplaced, window,
                       &RecycleBinWindow::ForgetReadRecords);
      return window;
    });
  });
}
