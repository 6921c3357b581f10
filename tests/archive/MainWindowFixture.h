#pragma once

// What the main-window tests share: a program folder with a real database, scripted
// dialogs, a fixed clock and address, a recorded program exit, and readers for what the
// window shows and what the database file holds.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTreeView>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/MainWindow.h"
#include "archive/PersonnelDatabase.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/LocalIp.h"
#include "platform/ProgramExit.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

inline constexpr const char* kSessionDate = "2026-03-14";

// A person whose every column holds its own text: "<name>·<column>".
inline PersonnelRecord MakePerson(const std::string& name) {
  PersonnelRecord person;
  for (int column = 0; column < kPersonColumnCount; ++column) {
    person.values[column] = name + "·" + kPersonColumns[column].name;
  }
  person[PersonColumn::Name] = name;
  return person;
}

inline OperationLogEntry MakeLogEntry(const std::string& subject) {
  return {LogKind::kRecordAdded, "admin", "10.0.0.1", subject, "2026-01-01"};
}

// Every cell of one column of a list, top to bottom.
inline std::vector<std::string> ListColumn(const QTreeView& list, int column) {
  std::vector<std::string> cells;
  const QAbstractItemModel& model = *list.model();
  for (int row = 0; row < model.rowCount(); ++row) {
    cells.push_back(model.index(row, column).data().toString().toStdString());
  }
  return cells;
}

class MainWindowFixture : public ::testing::Test {
 protected:
  using Row = std::map<std::string, std::string>;

  MainWindowFixture() {
    SetCurrentDateTextSource([] { return std::string(kSessionDate); });
    SetLocalIpSource([this] { return freshIp; });
    SetProgramExitHandler([this](int code) { exitCodes.push_back(code); });
  }
  ~MainWindowFixture() override {
    SetCurrentDateTextSource({});
    SetLocalIpSource({});
    SetProgramExitHandler({});
  }

  std::filesystem::path DatabaseFile() const { return folder / PersonnelDatabase::kFileName; }

  // Writes persons and log entries into the database file before a window opens it.
  void AddToDatabase(const std::vector<PersonnelRecord>& persons,
                     const std::vector<OperationLogEntry>& entries = {}) {
    PersonnelDatabase database;
    ASSERT_TRUE(database.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
    for (const PersonnelRecord& person : persons) ASSERT_TRUE(database.InsertPerson(person));
    for (const OperationLogEntry& entry : entries) ASSERT_TRUE(database.AddLogEntry(entry));
  }

  std::unique_ptr<MainWindow> OpenWindow() { return std::make_unique<MainWindow>(session); }

  template <typename T>
  static T* Find(const MainWindow& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  static QTreeView& PersonList(const MainWindow& window) {
    return *Find<QTreeView>(window, "personList");
  }
  static QTreeView& LogList(const MainWindow& window) { return *Find<QTreeView>(window, "logList"); }

  static void SelectPersonRow(const MainWindow& window, int row) {
    QTreeView& list = PersonList(window);
    list.setCurrentIndex(list.model()->index(row, 1));
  }

  // A second connection to the file, as another program would open it: used to read
  // what the window wrote and to damage the file behind the window's back.
  Database& SecondConnection() {
    if (!secondConnection_.IsOpen()) {
      EXPECT_TRUE(secondConnection_.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
    }
    return secondConnection_;
  }

  // Every row of a table, each as column name -> text, in 编号 order.
  std::vector<Row> TableRows(const std::string& table) {
    std::vector<Row> rows;
    RecordSet set = SecondConnection().Query("SELECT * FROM " + table + " ORDER BY 编号");
    for (; !set.AtEnd(); set.MoveNext()) {
      Row row;
      auto read = [&](const char* name) {
        if (set.ColumnIndex(name) >= 0) row[name] = set.Text(name);
      };
      for (const PersonColumnInfo& column : kPersonColumns) read(column.name);
      for (const char* name : {"编号", "回收时间", "操作方式", "被操作资料", "被操作时间"}) read(name);
      rows.push_back(std::move(row));
    }
    return rows;
  }

  TempProgramFolder folder;
  ScriptedDialogs dialogs;
  Session session = folder.MakeSession("clerk");
  std::string freshIp = "192.168.1.20";
  std::vector<int> exitCodes;

 private:
  Database secondConnection_;
};
