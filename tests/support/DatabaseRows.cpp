/*
 * Seeds and inspects a test database. MakePerson gives each column a distinct text.
 * OtherConnection opens its own Database on the file at the first Get, and Rows reads a whole
 * table into maps keyed by column name.
 */
#include "support/DatabaseRows.h"

#include <gtest/gtest.h>

#include "support/TempProgramFolder.h"

PersonnelRecord MakePerson(const std::string& name) {
  PersonnelRecord person;
  for (int column = 0; column < kPersonColumnCount; ++column) {
    person.values[column] = name + "·" + kPersonColumns[column].name;
  }
  person[PersonColumn::Name] = name;
  // The three photo path columns end up empty rather than holding generated text.
  for (PersonColumn photo : {PersonColumn::HeadPhotoPath, PersonColumn::IdFrontPhotoPath,
                             PersonColumn::IdBackPhotoPath}) {
    person[photo] = "";
  }
  return person;
}

Database& OtherConnection::Get() {
  if (!database_.IsOpen()) {
    EXPECT_TRUE(database_.Open(file_, TempProgramFolder::kDatabasePassword));
  }
  return database_;
}

std::vector<TableRow> OtherConnection::Rows(const std::string& table) {
  std::vector<TableRow> rows;
  RecordSet set = Get().Query("SELECT * FROM " + table + " ORDER BY 编号");
  for (; !set.AtEnd(); set.MoveNext()) {
    TableRow row;
    auto read = [&](const char* name) {
      // A column the table does not have is left out of the row, so one list of names serves
      // tables with different columns.
      if (set.ColumnIndex(name) >= 0) row[name] = set.Text(name);
    };
    for (const PersonColumnInfo& column : kPersonColumns) read(column.name);
    for (const char* name : {"编号", "回收时间", "操作方式", "被操作资料", "被操作时间"}) {
      read(name);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}
