#pragma once

// A whole program run over a temporary program folder: the login window, a sign-in
// through its widgets, the main window and the windows its menus open, with scripted
// dialogs and a fixed clock and address.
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
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Files.h"
#include "platform/LocalIp.h"
#include "platform/ProgramExit.h"
#include "program/ProgramStores.h"
#include "program/WindowFlow.h"
#include "support/OperatorActions.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

// Scripted dialogs that also let a test look at the world at the moment a box shows.
class WatchedDialogs : public ScriptedDialogs {
 public:
  std::function<void(const QString& text)> onBox;

  BoxAnswer ShowMessageBox(const QString& text, BoxStyle style) override {
    if (onBox) onBox(text);
    return ScriptedDialogs::ShowMessageBox(text, style);
  }
};

// A person whose columns hold "<name>·<column>", without photos.
inline PersonnelRecord MakePerson(const std::string& name) {
  PersonnelRecord person;
  for (int column = 0; column < kPersonColumnCount; ++column) {
    person.values[column] = name + "·" + kPersonColumns[column].name;
  }
  person[PersonColumn::Name] = name;
  for (PersonColumn photo : {PersonColumn::HeadPhotoPath, PersonColumn::IdFrontPhotoPath,
                             PersonColumn::IdBackPhotoPath}) {
    person[photo] = "";
  }
  return person;
}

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

class ProgramRunFixture : public ::testing::Test {
 protected:
  ProgramRunFixture() {
    stores.session.programFolder = folder.Path();
    SetCurrentDateTextSource([] { return std::string("2026-03-14"); });
    SetLocalIpSource([] { return std::string("192.168.1.20"); });
    SetProgramExitHandler([this](int code) { exitCodes.push_back(code); });
  }
  ~ProgramRunFixture() override {
    flow.reset();
    SetCurrentDateTextSource({});
    SetLocalIpSource({});
    SetProgramExitHandler({});
    qApp->setStyleSheet({});
  }

  std::filesystem::path DatabaseFile() const { return folder / PersonnelDatabase::kFileName; }

  // Writes persons into the database file as another program would, before the run.
  void AddPersons(const std::vector<PersonnelRecord>& persons) {
    PersonnelDatabase database;
    ASSERT_TRUE(database.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
    for (const PersonnelRecord& person : persons) ASSERT_TRUE(database.InsertPerson(person));
  }

  // Starts the run: the login window shows itself.
  void StartProgram() {
    flow = std::make_unique<WindowFlow>(stores);
    flow->Start();
  }

  // The login window, shown or hidden.
  static LoginWindow* Login() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* login = qobject_cast<LoginWindow*>(widget)) return login;
    }
    return nullptr;
  }

  // Signs in through the login window's widgets; the main window that opened, or nullptr.
  static MainWindow* SignIn(const QString& account, const QString& password) {
    LoginWindow* login = Login();
    if (!login) return nullptr;
    Control<QComboBox>(*login, "accountCombo").setEditText(account);
    Control<QLineEdit>(*login, "passwordBox").setText(password);
    Click(*login, "按钮2");
    return ShownWindow<MainWindow>();
  }

  // Starts the program and signs in as the administrator.
  MainWindow& StartAndSignIn() {
    StartProgram();
    MainWindow* main = SignIn("admin", TempProgramFolder::kAdminPassword);
    EXPECT_NE(main, nullptr);
    return *main;
  }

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

  static std::vector<std::string> ListColumn(const MainWindow& main, const char* list, int column) {
    return ::ListColumn(Control<QAbstractItemView>(main, list), column);
  }

  static void SelectPerson(const MainWindow& main, int row) {
    auto& list = Control<QAbstractItemView>(main, "personList");
    list.setCurrentIndex(list.model()->index(row, 1));
  }

  TempProgramFolder folder;
  WatchedDialogs dialogs;
  ProgramStores stores;
  std::unique_ptr<WindowFlow> flow;
  std::vector<int> exitCodes;
};
