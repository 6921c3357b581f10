/*
 * Binds the main window's maintenance commands to their windows: database, other, colour and
 * general settings, database clearing, progress export, and the record card's photo-export
 * buttons. Most windows run modally through exec on the stack and are destroyed when it returns.
 * The general settings window stays beside the main window as one instance and deletes itself when
 * closed. Whenever ProgramStores emits databaseReplaced, the main window drops the records it has
 * read and refills its person and operation-log lists.
 */
#include "program/MaintenanceCommands.h"

#include <memory>

#include "archive/MainWindow.h"
#include "maintenance/ColourSettingsWindow.h"
#include "maintenance/DatabaseClearing.h"
#include "maintenance/DatabaseSettingsWindow.h"
#include "maintenance/ExportProgressWindow.h"
#include "maintenance/GeneralSettingsWindow.h"
#include "maintenance/OtherSettingsWindow.h"
#include "maintenance/PhotoExport.h"
#include "maintenance/PhotoExportFolder.h"
#include "platform/Dialogs.h"
#include "platform/OneWindow.h"

namespace {

void OpenExportProgressWindow(MainWindow& main, ProgramStores& stores) {
  // Export works on the card of the full record page; from any other page it only tells the
  // operator to switch there.
  if (!main.ShowsFullRecordPage()) {
    WindowDialogs(main).ShowMessageBox(QStringLiteral("请在完整模式中选择相关项目，然后导出"),
                                       BoxStyle::InformationIcon);
    return;
  }
  ExportProgressWindow window(stores.session, main.Card(), &main);
  window.exec();
}

void ConnectPhotoExportButtons(MainWindow& main, ProgramStores& stores) {
  RecordCard& card = main.Card();
  // The lambdas capture the card and stores by reference, so both must outlive the main window,
  // which owns the connections.
  QObject::connect(&card, &RecordCard::photoExportFolderRequested, &main, [&stores, &card, &main] {
    ChoosePictureExportFolder(stores.session, card, main);
  });
  QObject::connect(&card, &RecordCard::photoExportRequested, &main, [&stores, &card] {
    ShownPhotoFiles photos;
    // Only pictures the card actually shows are exported; a slot whose place shows nothing keeps
    // its default value. Slots are indexed by the CardPhoto value.
    for (CardPhoto place : {CardPhoto::Head, CardPhoto::IdFront, CardPhoto::IdBack}) {
      if (card.ShowsPicture(place)) photos[static_cast<size_t>(place)] = card.PhotoPath(place);
    }
    ExportRecordPhotos(stores.session, card.PersonName().toStdString(), photos);
  });
}

}  // namespace

void OpenDatabaseSettingsWindow(ProgramStores& stores, QWidget* parent) {
  DatabaseSettingsWindow window(
      stores.session, [&stores] { return stores.ReopenRebuiltDatabase(); }, parent);
  // Rebuilding the account store from this window makes the stores reopen it; a rebuilt database
  // is reopened through the callback above.
  QObject::connect(&window, &DatabaseSettingsWindow::accountStoreRebuilt, &stores,
                   &ProgramStores::ReopenRebuiltAccountStore);
  window.exec();
}

void ConnectMaintenanceCommands(MainWindow& main, ProgramStores& stores) {
  QObject::connect(&stores, &ProgramStores::databaseReplaced, &main, [&main] {
    main.ForgetReadRecords();
    main.RefillPersonList();
    main.RefillOperationLogList();
  });
  main.SetCommandHandler(MainCommand::OpenDatabaseSettingsWindow,
                         [&main, &stores] { OpenDatabaseSettingsWindow(stores, &main); });
  main.SetCommandHandler(MainCommand::ClearDatabase, [&main, &stores] {
    // databaseReplaced is emitted only when ClearDatabase reports success, so a refused or failed
    // clear leaves the lists as they are.
    if (ClearDatabase(stores.database, main)) emit stores.databaseReplaced();
  });
  main.SetCommandHandler(MainCommand::OpenExportProgressWindow,
                         [&main, &stores] { OpenExportProgressWindow(main, stores); });
  main.SetCommandHandler(MainCommand::OpenOtherSettingsWindow, [&main, &stores] {
    OtherSettingsWindow window(stores.session, &main);
    window.exec();
  });
  main.SetCommandHandler(MainCommand::OpenColourSettingsWindow, [&main] {
    ColourSettingsWindow window(&main);
    window.exec();
  });
  // Not modal: the main window stays usable beside it, so it has one instance.
  auto general = std::make_shared<OneWindow<GeneralSettingsWindow>>();
  main.SetCommandHandler(MainCommand::OpenGeneralSettingsWindow, [&main, general] {
    general->Show([&main] {
      auto* window = new GeneralSettingsWindow(&main);
      // Freed as soon as the operator closes it, instead of living on as a child of the main
      // window until the main window goes.
      window->setAttribute(Qt::WA_DeleteOnClose);
      return window;
    });
  });
  ConnectPhotoExportButtons(main, stores);
}
