#pragma once

// What the recycle-bin tests share: the whole program signed in as admin (the signed-in
// fixture of the test support), real pictures, rows put straight into the bin, and
// readers for what the windows show and the database file holds.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accounts/LoginWindow.h"
#include "archive/MainWindow.h"
#include "archive/PersonnelDatabase.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/LocalIp.h"
#include "platform/ProgramExit.h"
#include "program/ProgramStores.h"
#include "program/WindowFlow.h"
#include "recycle/RecycleBinWindow.h"
#include "support/OperatorActions.h"
#include "support/ScriptedDialogs.h"
#include "support/SignedInFixture.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

inline constexpr const char* kSessionDate = FixedWorld::kDate;
// The address the login window takes at its start, and the one asked afresh later.
inline constexpr const char* kLoginIp = "10.1.1.1";
inline constexpr const char* kFreshIp = "192.168.1.20";

class RecycleBinFixture : public SignedInFixture {
 public:
  using Row = TableRow;

  // The three tables that the bin's operations write, each row as column -> text.
  struct Tables {
    std::vector<Row> persons, recycleBin, log;
    bool operator==(const Tables&) const = default;
  };

  static QTreeView& RecycleList(const RecycleBinWindow& window) {
    return Control<QTreeView>(window, "recycleList");
  }
  static QAbstractItemView& MainList(const MainWindow& window, const char* name) {
    return Control<QAbstractItemView>(window, name);
  }

  // Clicks a row of the recycle list, as the operator chooses it.
  static void ChooseRow(const RecycleBinWindow& window, int row) {
    QTreeView& list = RecycleList(window);
    const QRect place = list.visualRect(list.model()->index(row, 1));
    ASSERT_TRUE(place.isValid()) << "row " << row;
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, place.center());
    ASSERT_EQ(list.currentIndex().row(), row);
  }

  // Chooses an item of the menu "功能选项".
  static void Choose(const RecycleBinWindow& window, const char* action) {
    ASSERT_TRUE(ChooseMenuItem(window, action)) << action;
  }

 protected:
  RecycleBinFixture() { ip = kLoginIp; }
  ~RecycleBinFixture() override {
    EXPECT_TRUE(exitCodes.empty()) << "the program asked to exit";
  }

  // Puts a row into 回收站 as a recycle does; `id` 0 lets the database number it.
  void AddToBin(const PersonnelRecord& person, const std::string& recycleTime, int64_t id = 0) {
    std::string columns = "编号, 回收时间";
    std::string places = "?, ?";
    std::vector<SqlValue> values = {id == 0 ? SqlValue(nullptr) : SqlValue(id), recycleTime};
    for (int column = 0; column < kPersonColumnCount; ++column) {
      columns += std::string(", ") + kPersonColumns[column].name;
      places += ", ?";
      values.emplace_back(person.values[column]);
    }
    ASSERT_TRUE(SecondConnection()
                    .Execute("INSERT INTO 回收站 (" + columns + ") VALUES (" + places + ")", values)
                    .ok);
  }

  // Real pictures in Image/, as a saved record names them; returns the person with them.
  PersonnelRecord WithPhotos(PersonnelRecord person) {
    const std::string name = person[PersonColumn::Name];
    person[PersonColumn::HeadPhotoPath] =
        WritePicture(folder / "Image" / (name + ".dor"), Qt::red, "PNG");
    person[PersonColumn::IdFrontPhotoPath] =
        WritePicture(folder / "Image" / (name + "证件一.dor"), Qt::green, "BMP");
    person[PersonColumn::IdBackPhotoPath] =
        WritePicture(folder / "Image" / (name + "证件二.dor"), Qt::blue, "PNG");
    return person;
  }

  // Starts the program and signs in as admin/715 through the login window.
  MainWindow& SignIn() {
    StartAndSignIn();
    // From now on the address asked afresh differs from the one of the login.
    ip = kFreshIp;
    return *main;
  }

  // Chooses "查看回收站" in the main window's menu bar.
  RecycleBinWindow& OpenRecycleBin() {
    EXPECT_TRUE(ChooseMenuItem(*main, "recycleBinAction"));
    auto* window = ShownWindow<RecycleBinWindow>();
    if (!window) throw std::runtime_error("the recycle bin did not open");
    return *window;
  }

  Tables ReadTables() {
    return {TableRows("全局浏览"), TableRows("回收站"), TableRows("操作记录")};
  }

  static Row PersonRow(const std::string& id, const PersonnelRecord& person) {
    Row row{{"编号", id}};
    for (int column = 0; column < kPersonColumnCount; ++column) {
      row[kPersonColumns[column].name] = person.values[column];
    }
    return row;
  }

  static Row LogRow(const std::string& id, const std::string& kind, const std::string& user,
                    const std::string& address, const std::string& subject) {
    return {{"编号", id},        {"操作方式", kind},      {"操作人", user},
            {"操作IP", address}, {"被操作资料", subject}, {"被操作时间", kSessionDate}};
  }

  std::string& ip = world.ip;
};
