#include "program/RecycleBinCommands.h"

#include <QPointer>
#include <memory>

#include "archive/MainWindow.h"
#include "program/ProgramStores.h"
#include "recycle/RecycleBinWindow.h"

void ConnectRecycleBinCommands(MainWindow& main, ProgramStores& stores) {
  // The open window; it deletes itself when closed, which empties the pointer.
  auto open = std::make_shared<QPointer<RecycleBinWindow>>();
  main.SetCommandHandler(MainCommand::OpenRecycleBinWindow, [&main, &stores, open] {
    if (!*open) {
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
      *open = window;
    }
    RecycleBinWindow& window = **open;
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
  });
}
