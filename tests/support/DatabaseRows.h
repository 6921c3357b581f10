#pragma once

// Persons to seed a database with, and what a database file holds as another program
// reads it: through a connection of its own, apart from the one the windows use.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/PersonnelRecord.h"
#include "platform/Database.h"

// A person whose every column holds its own text, "<name>·<column>"; no photos.
PersonnelRecord MakePerson(const std::string& name);

// A table row as column name -> text.
using TableRow = std::map<std::string, std::string>;

// A second connection to a program folder's database file, opened at first use: it seeds
// rows, reads what the windows wrote and changes the file behind their backs.
class OtherConnection {
 public:
  explicit OtherConnection(std::filesystem::path file) : file_(std::move(file)) {}

  Database& Get();

  // Every row of a table in 编号 order, with the person columns and the bin's and the
  // log's own columns that the table has.
  std::vector<TableRow> Rows(const std::string& table);

 private:
  std::filesystem::path file_;
  Database database_;
};
