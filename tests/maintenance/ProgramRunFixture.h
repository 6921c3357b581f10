#pragma once

// A whole program run (the signed-in fixture of the test support) and what the
// maintenance tests add to it: the windows its menus open, modal ones included.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounts/LoginWindow.h"
#include "archive/MainWindow.h"
#include "archive/PersonnelDatabase.h"
#include "maintenance/ExportProgressWindow.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Files.h"
#include "platform/LocalIp.h"
#include "platform/ProgramExit.h"
#include "program/ProgramStores.h"
#include "program/WindowFlow.h"
#include "support/OperatorActions.h"
#include "support/ScriptedDialogs.h"
#include "support/SignedInFixture.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

// Every regular file under `folder` with its bytes, by path relative to the folder.
inline std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), folder).string()] =
          *ReadWholeFile(entry.path());
    }
  }
  return files;
}

class ProgramRunFixture : public SignedInFixture {
 protected:
  // Runs `open`, which opens a modal window of type W and returns once it has closed,
  // and lets `drive` work the window while it is open. `drive` may close it; if it does
  // not, the window is closed afterwards. False when no such window opened.
  template <typename W>
  static bool WithModalWindow(const std::function<void()>& open,
                              const std::function<void(W&)>& drive) {
    bool opened = false;
    QTimer driver;
    driver.setSingleShot(true);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
      if (!window) return;
      opened = true;
      QPointer<W> guard(window);
      drive(*window);
      if (guard && guard->isVisible()) guard->close();
    });
    driver.start(0);
    open();
    return opened;
  }

  // Chooses "资料导出" and lets the export window's timer tick until it closes itself; the
  // `boxes` boxes it shows are answered. True when the window opened.
  bool ExportCard(MainWindow& main, int boxes) {
    for (int i = 0; i < boxes; ++i) dialogs.ExpectBox();
    return WithModalWindow<ExportProgressWindow>(
        [&] { ChooseMenuItem(main, "exportAction"); },
        [](ExportProgressWindow& window) {
          QPointer<ExportProgressWindow> open(&window);
          QTimer& timer = Control<QTimer>(window, "时钟1");
          for (int tick = 0; tick < 200 && open && open->isVisible(); ++tick) {
            QMetaObject::invokeMethod(&timer, "timeout");
          }
        });
  }

  static std::vector<std::string> ListColumn(const MainWindow& main, const char* list, int column) {
    return ::ListColumn(Control<QAbstractItemView>(main, list), column);
  }

  static void SelectPerson(const MainWindow& main, int row) {
    auto& list = Control<QAbstractItemView>(main, "personList");
    list.setCurrentIndex(list.model()->index(row, 1));
  }
};
