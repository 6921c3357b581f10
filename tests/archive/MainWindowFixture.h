#pragma once

// What the main-window tests share: a program folder with a real database, scripted
// dialogs, a fixed world (date, address, recorded program exit), and readers for what the
// window shows and what the database file holds.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QAbstractItemView>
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
#include "program/ProgramStores.h"
#include "support/DatabaseRows.h"
#include "support/FixedWorld.h"
#include "support/OperatorActions.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

inline constexpr const char* kSessionDate = FixedWorld::kDate;

inline OperationLogEntry MakeLogEntry(const std::string& subject) {
  return {LogKind::kRecordAdded, "admin", "10.0.0.1", subject, "2026-01-01"};
}

// The record card's 31 text controls: the column each shows and where it stands in the
// text group.
enum class CardControlKind { Line, MultiLine, Label };
struct CardTextControl {
  const char* control;
  PersonColumn column;
  CardControlKind kind;
  QRect place;
};

inline const CardTextControl kCardTextControls[] = {
    {"cardNameBox", PersonColumn::Name, CardControlKind::Line, {40, 40, 71, 24}},
    {"性别", PersonColumn::Sex, CardControlKind::Line, {142, 40, 50, 24}},
    {"出生", PersonColumn::BirthDate, CardControlKind::Line, {256, 40, 88, 24}},
    {"婚姻", PersonColumn::MaritalStatus, CardControlKind::Line, {407, 40, 57, 24}},
    {"目前居住地标签", PersonColumn::Address, CardControlKind::Line, {80, 64, 173, 24}},
    {"民族标签", PersonColumn::Ethnicity, CardControlKind::Line, {286, 64, 59, 24}},
    {"户籍地标签", PersonColumn::Household, CardControlKind::Line, {392, 64, 72, 24}},
    {"年龄标签", PersonColumn::Age, CardControlKind::Line, {41, 88, 40, 24}},
    {"身份证", PersonColumn::IdNumber, CardControlKind::Line, {129, 88, 126, 24}},
    {"文化", PersonColumn::Education, CardControlKind::Line, {312, 88, 32, 24}},
    {"语言标签", PersonColumn::Languages, CardControlKind::Line, {376, 88, 88, 24}},
    {"职位标签", PersonColumn::Position, CardControlKind::Line, {40, 136, 73, 24}},
    {"入职时间标签", PersonColumn::EntryDate, CardControlKind::Line, {177, 136, 73, 24}},
    {"岗位", PersonColumn::Department, CardControlKind::Line, {282, 136, 73, 24}},
    {"食宿", PersonColumn::BoardLodging, CardControlKind::Line, {387, 136, 77, 24}},
    {"承诺月薪标签", PersonColumn::PromisedSalary, CardControlKind::Line, {64, 160, 76, 24}},
    {"联系电话标签", PersonColumn::Telephone, CardControlKind::Line, {194, 160, 136, 24}},
    {"联系人标签", PersonColumn::ContactPerson, CardControlKind::Line, {386, 160, 78, 24}},
    {"银行卡号标签", PersonColumn::BankCardNumber, CardControlKind::Line, {64, 184, 128, 24}},
    {"银行名称标签", PersonColumn::BankName, CardControlKind::Line, {248, 184, 80, 24}},
    {"收款人标签", PersonColumn::Payee, CardControlKind::Line, {384, 184, 80, 24}},
    {"工作经历标签", PersonColumn::WorkHistory, CardControlKind::MultiLine, {8, 232, 456, 48}},
    {"毕业院校标签", PersonColumn::School, CardControlKind::Line, {64, 304, 160, 24}},
    {"毕业时间标签", PersonColumn::GraduationDate, CardControlKind::Line, {280, 328, 184, 24}},
    {"所学专业标签", PersonColumn::Major, CardControlKind::Line, {280, 304, 185, 24}},
    {"最高学历标签", PersonColumn::HighestDegree, CardControlKind::Line, {64, 328, 160, 24}},
    {"工作能力标签", PersonColumn::Abilities, CardControlKind::MultiLine, {8, 424, 457, 88}},
    {"培训经历标签", PersonColumn::TrainingHistory, CardControlKind::MultiLine, {64, 352, 400, 48}},
    {"备注", PersonColumn::Remarks, CardControlKind::MultiLine, {8, 536, 456, 46}},
    {"操作人", PersonColumn::Operator, CardControlKind::Label, {68, 587, 160, 18}},
    {"IP标签", PersonColumn::OperatorIp, CardControlKind::Label, {304, 586, 160, 18}},
};

class MainWindowFixture : public ::testing::Test {
 public:
  using Row = TableRow;

  // Reading and driving the window's controls; static, so parameter tables can use them.
  template <typename T>
  static T* Find(const MainWindow& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  // The text a card control shows.
  static std::string CardText(const MainWindow& window, const CardTextControl& card) {
    return TextOf(window, card.control).toStdString();
  }

  // Types into a card box as the operator would have, replacing its text; the two labels
  // take no typing.
  static void TypeIntoCard(const MainWindow& window, const CardTextControl& card,
                           const std::string& text) {
    if (card.kind != CardControlKind::Label) {
      Type(window, card.control, QString::fromStdString(text));
    }
  }

  static QAbstractItemView& PersonList(const MainWindow& window) {
    return *Find<QAbstractItemView>(window, "personList");
  }
  static QAbstractItemView& LogList(const MainWindow& window) {
    return *Find<QAbstractItemView>(window, "logList");
  }

  // Shows the window with the person list, as "档案总揽" does, active on the screen.
  static void ShowPersonListOnScreen(MainWindow& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(ChooseSideMenuItem(window, 0, 0));
  }

  static void SelectPersonRow(const MainWindow& window, int row) {
    QAbstractItemView& list = PersonList(window);
    list.setCurrentIndex(list.model()->index(row, 1));
  }

 protected:
  std::filesystem::path DatabaseFile() const { return folder / PersonnelDatabase::kFileName; }

  // Writes persons and log entries into the database file before a window opens it.
  void AddToDatabase(const std::vector<PersonnelRecord>& persons,
                     const std::vector<OperationLogEntry>& entries = {}) {
    PersonnelDatabase database;
    ASSERT_TRUE(database.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
    for (const PersonnelRecord& person : persons) ASSERT_TRUE(database.InsertPerson(person));
    for (const OperationLogEntry& entry : entries) ASSERT_TRUE(database.AddLogEntry(entry));
  }

  // Opens the main window as the program does, over the program's one connection, which
  // the program opens afresh just before.
  std::unique_ptr<MainWindow> OpenWindow() {
    stores.OpenDatabase();
    return std::make_unique<MainWindow>(session, database, stores.reads);
  }

  // A second connection to the file, as another program would open it: used to read
  // what the window wrote and to damage the file behind the window's back.
  Database& SecondConnection() { return otherConnection_.Get(); }

  // Every row of a table, each as column name -> text, in 编号 order.
  std::vector<Row> TableRows(const std::string& table) { return otherConnection_.Rows(table); }

  FixedWorld world;
  TempProgramFolder folder;
  ScriptedDialogs dialogs;
  ProgramStores stores;
  Session& session = stores.session = folder.MakeSession("clerk");
  // The program's connection, on which the window works: a test adds and reads rows
  // through it while the window is open, as another window of the program would.
  PersonnelDatabase& database = stores.database;
  std::string& freshIp = world.ip;
  std::vector<int>& exitCodes = world.exitCodes;

 private:
  OtherConnection otherConnection_{DatabaseFile()};
};
