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
class QComboBox;
class QLineEdit;
class QTableView;
struct Session;

// The main window's two lists, the person list and the operation-log list: their rows,
// their refills, and the quick search above them that fills them with matches.
//
// A list reads only its first rows at once; the 编号 of the rest are read on a
// connection of their own (ListKeyReader) and the cells of a row when it comes into view. A refill of an unchanged archive shows the rows of the
// last full fill again without reading them; a search's reads are abandoned when the next
// keystroke comes.
class ArchiveLists : public QObject {
  Q_OBJECT

 public:
  ArchiveLists(Session& session, PersonnelDatabase& database, QTableView& personList,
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
  // The number of rows the person list holds, also while its keys are still being read.
  int64_t ListedPersonCount();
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

  Session& session_;
  PersonnelDatabase& database_;
  QLineEdit& searchText_;
  QComboBox& searchFields_;
  std::unique_ptr<List> persons_;
  std::unique_ptr<List> log_;
};
