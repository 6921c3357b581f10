#include "program/MaintenanceCommands.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

#include "app/SystemSettings.h"
#include "archive/MainWindow.h"
#include "maintenance/ColourSettingsWindow.h"
#include "maintenance/DatabaseClearing.h"
#include "maintenance/DatabaseSettingsWindow.h"
#include "maintenance/ExportProgressWindow.h"
#include "maintenance/GeneralSettingsWindow.h"
#include "maintenance/OtherSettingsWindow.h"
#include "maintenance/PhotoExport.h"
#include "platform/Dialogs.h"

namespace {

void OpenExportProgressWindow(MainWindow& main, ProgramStores& stores) {
  if (!main.ShowsFullRecordPage()) {
    Dialogs::Current().ShowMessageBox(QStringLiteral("请在完整模式中选择相关项目，然后导出"),
                                      BoxStyle::InformationIcon);
    return;
  }
  ExportProgressWindow window(stores.session, main.RecordCard(), &main);
  window.exec();
}

void ConnectPhotoExportButtons(MainWindow& main, ProgramStores& stores) {
  QWidget& card = main.RecordCard();
  auto* group = card.findChild<QGroupBox*>(QStringLiteral("分组框4"));
  auto* chooseFolder = group->findChild<QPushButton*>(QStringLiteral("按钮1"));
  auto* exportPhotos = group->findChild<QPushButton*>(QStringLiteral("按钮2"));
  QObject::connect(chooseFolder, &QPushButton::clicked, &main,
                   [&stores, &card] { ChoosePictureExportFolder(stores.session, card); });
  QObject::connect(exportPhotos, &QPushButton::clicked, &main, [&main, &stores, &card] {
    ExportRecordPhotos(stores.session, card,
                       {main.CardPhotoPath(CardPhoto::Head), main.CardPhotoPath(CardPhoto::IdFront),
                        main.CardPhotoPath(CardPhoto::IdBack)});
  });
}

}  // namespace

void OpenDatabaseSettingsWindow(ProgramStores& stores, QWidget* parent) {
  DatabaseSettingsWindow window(stores.session, parent);
  QObject::connect(&window, &DatabaseSettingsWindow::accountStoreRebuilt, &stores,
                   &ProgramStores::accountStoreReplaced);
  QObject::connect(&window, &DatabaseSettingsWindow::recordDatabaseRebuilt, &stores, [&stores] {
    const std::filesystem::path& folder = stores.session.programFolder;
    stores.database.Open(folder / PersonnelDatabase::kFileName,
                         SystemSettings::DatabasePassword(folder));
    emit stores.databaseReplaced();
  });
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
    if (ClearDatabase(stores.database)) emit stores.databaseReplaced();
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
  auto general = std::make_shared<QPointer<GeneralSettingsWindow>>();
  main.SetCommandHandler(MainCommand::OpenGeneralSettingsWindow, [&main, general] {
    if (!*general) {
      *general = new GeneralSettingsWindow(&main);
      (*general)->setAttribute(Qt::WA_DeleteOnClose);
    }
    (*general)->show();
    (*general)->raise();
    (*general)->activateWindow();
  });
  ConnectPhotoExportButtons(main, stores);
}
