#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "archive/PersonnelDatabase.h"
#include "archive/PersonnelRecord.h"

class ArchiveListModel;
class ListKeyReader;
class QColor;
class ReadPool;
class QComboBox;
class QLineEdit;
class QTableView;

// The main window's two lists, the person list and the operation-log list: their rows,
// their refills, and the quick search above them that fills them with matches.
//
// A list reads only its first rows at once; the 编号 of the rest are read on the program's
// read pool (ListKeyReader) and the cells of a row when it comes into view. A refill of an
// unchanged archive shows the rows of the last full fill again without reading them; a
// search's reads are abandoned when the next keystroke comes.
class ArchiveLists : public QObject {
  Q_OBJECT

 public:
  ArchiveLists(PersonnelDatabase& database, ReadPool& reads, QTableView& personList,
               QTableView& logList, QLineEdit& searchText, QComboBox& searchFields,
               QObject* parent = nullptr);
  ~ArchiveLists() override;

  void RefillMainLists();
  // Also refills the log list and lets pending window events run before it returns.
  void RefillPersonList();
  void RefillOperationLogList();

  // --- the quick search ---
  void SetupQuickSearchFields();
  void RunQuickSearch();
  // Shows the persons whose `column` holds `text`, newest first; no column shows none.
  void ShowPersonMatches(std::optional<PersonColumn> column, const std::string& text);

  // The 编号 text of a row of the person list.
  std::string PersonIdAt(int row) const;
  // The text of a cell of the person list.
  std::string PersonCell(int row, int column) const;
  // The rows the person list holds: their number once it has every key; while its keys
  // are still being read, the rows it will hold, to be counted in the background.
  struct ListedPersons {
    std::optional<int64_t> count;
    PersonnelDatabase::ListSource source;
  };
  ListedPersons ListedPersonRows() const;
  // The background drawn behind each cell of both lists.
  void SetCellBackground(const QColor& colour);

 private:
  struct List;

  void FillPersonListFromQuickSearch(std::optional<PersonColumn> column, const std::string& text);
  void FillLogListFromQuickSearch(const std::string& text);
  void RefillList(List& list);
  void Fill(List& list, const PersonnelDatabase::ListSource& source);
  // Shows the matches of searched `source`, looking only among the list's rows when they
  // hold every match of it.
  void Search(List& list, const PersonnelDatabase::ListSource& source);
  void Read(List& list, std::optional<std::vector<PersonnelDatabase::KeySpan>> among = {});

  PersonnelDatabase& database_;
  ReadPool& reads_;
  QLineEdit& searchText_;
  QComboBox& searchFields_;
  std::unique_ptr<List> persons_;
  std::unique_ptr<List> log_;
};
