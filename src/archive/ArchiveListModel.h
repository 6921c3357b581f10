#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <cstdint>
#include <list>
#include <span>
#include <string>
#include <vector>

#include "archive/PersonnelDatabase.h"
#include "archive/TextTable.h"

// One of the main window's lists: the 编号 of every row, in the order shown, and the
// cells of the rows in view, read a page at a time on the window's connection and kept
// for a few pages. The 编号 come in batches (ListKeyReader) after the first rows; the
// list grows as they come and says `complete` when it has them all. Its memory follows
// what it shows, not the size of the archive: runs of consecutive 编号 take one entry.
class ArchiveListModel : public QAbstractTableModel {
  Q_OBJECT
  Q_PROPERTY(bool complete READ IsComplete NOTIFY completed)

 public:
  ArchiveListModel(QStringList headers, PersonnelDatabase& database,
                   PersonnelDatabase::ListTable table, QObject* parent = nullptr);

  // Replaces every row: `firstRows` (their 编号 in column 0) at once, and, unless
  // `complete`, the rows whose keys AppendKeys brings for the fill this returns. No row is
  // current afterwards. `descending`: the 编号 fall from row to row.
  uint64_t Reset(const TextTable& firstRows, bool descending, bool complete);
  // Adds rows at the end; keys of an older fill are dropped.
  void AppendKeys(uint64_t fill, std::span<const int64_t> keys, bool last);
  // Shows the same rows again exactly as a refill shows them (no current row, scrolled to
  // the top), without reading them again.
  void ShowAgain();

  // False while the keys of rows after the first ones are still being read.
  bool IsComplete() const { return complete_; }
  int64_t KeyAt(int row) const;
  // The 编号 of the rows held, from the first row on, as spans of consecutive 编号; for a
  // list whose 编号 fall from row to row.
  std::vector<PersonnelDatabase::KeySpan> KeySpans() const;
  // The text of a cell; an empty text for a row whose person is no longer there.
  std::string Cell(int row, int column) const;

  // The background drawn behind each cell's text; invalid (the default) draws none.
  void SetCellBackground(const QColor& colour);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 signals:
  void completed();

 private:
  static constexpr int kPageRows = 128;
  static constexpr size_t kPagesKept = 32;

  // Keys from `firstRank` on rise (or fall) by one from `firstKey`, up to the next run.
  struct KeyRun {
    int64_t firstRank;
    int64_t firstKey;
  };
  struct Page {
    int64_t index;
    TextTable rows;  // the page's rows in rank order, 编号 text in column 0
  };

  void AddKey(int64_t key);
  const TextTable& PageOf(int row) const;

  QStringList headers_;
  PersonnelDatabase& database_;
  PersonnelDatabase::ListTable table_;
  std::vector<KeyRun> runs_;
  int64_t count_ = 0;
  int64_t lastKey_ = 0;
  int step_ = 1;
  uint64_t fill_ = 0;
  bool complete_ = true;
  // The pages read last, the latest first.
  mutable std::list<Page> pages_;
  QColor cellBackground_;
};
