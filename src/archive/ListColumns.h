#pragma once

#include <QStringList>
#include <span>

class QAbstractItemModel;
class QTableView;
class QTreeView;
class TextTableModel;

// A column of a list: its header and its width in pixels; width 0 hides the column.
struct ListColumn {
  const char* header;
  int width;
};

QStringList ListHeaders(std::span<const ListColumn> columns);

// Shows `model` in `list` with the columns' widths. No column stretches, so each keeps
// the width it was given. After every fill no row is current until the operator clicks
// one or moves to one with the keys.
void ShowInList(QTreeView& list, TextTableModel& model, std::span<const ListColumn> columns);

// The same for a table view, which keeps no layout per row and so suits lists of
// millions of rows: no grid, no row numbers, whole rows chosen one at a time, one line
// of text per row.
void ShowInTable(QTableView& list, QAbstractItemModel& model, std::span<const ListColumn> columns);
