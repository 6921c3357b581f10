/*
 * Sets up list and table views from a span of ListColumn entries. Each column's position in the
 * span is the model column it describes, and its header text comes from the same entry.
 */
#include "archive/ListColumns.h"

#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include "archive/TextTableModel.h"
#include "platform/ListChoice.h"

QStringList ListHeaders(std::span<const ListColumn> columns) {
  QStringList headers;
  // The headers are decoded as UTF-8 and kept in the span's order, so header i labels model column
  // i.
  for (const ListColumn& column : columns) headers << QString::fromUtf8(column.header);
  return headers;
}

void ShowInList(QTreeView& list, TextTableModel& model, std::span<const ListColumn> columns) {
  list.setModel(&model);
  LeaveRowChoiceToOperator(list);
  list.header()->setStretchLastSection(false);
  // Only the first columns.size() model columns get a width; any further columns keep the view's
  // defaults.
  for (int column = 0; column < int(columns.size()); ++column) {
    list.setColumnWidth(column, columns[column].width);
    list.setColumnHidden(column, columns[column].width == 0);
  }
}

void ShowInTable(QTableView& list, QAbstractItemModel& model, std::span<const ListColumn> columns) {
  list.setModel(&model);
  LeaveRowChoiceToOperator(list);
  list.setSelectionBehavior(QAbstractItemView::SelectRows);
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  list.setShowGrid(false);
  list.setWordWrap(false);
  list.verticalHeader()->hide();
  // Every row one line high, as in a tree view; the header keeps no size per row.
  list.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Every row is one font line plus 4 pixels high; for example, a 16-pixel font gives 20-pixel
  // rows.
  list.verticalHeader()->setDefaultSectionSize(list.fontMetrics().height() + 4);
  QHeaderView& header = *list.horizontalHeader();
  header.setStretchLastSection(false);
  header.setHighlightSections(false);
  header.setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int column = 0; column < int(columns.size()); ++column) {
    list.setColumnWidth(column, columns[column].width);
    list.setColumnHidden(column, columns[column].width == 0);
  }
}
