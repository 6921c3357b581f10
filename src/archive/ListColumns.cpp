#include "archive/ListColumns.h"

#include <QHeaderView>
#include <QTreeView>

#include "archive/TextTableModel.h"

QStringList ListHeaders(std::span<const ListColumn> columns) {
  QStringList headers;
  for (const ListColumn& column : columns) headers << QString::fromUtf8(column.header);
  return headers;
}

void ShowInList(QTreeView& list, TextTableModel& model, std::span<const ListColumn> columns) {
  list.setModel(&model);
  list.header()->setStretchLastSection(false);
  for (int column = 0; column < int(columns.size()); ++column) {
    list.setColumnWidth(column, columns[column].width);
    list.setColumnHidden(column, columns[column].width == 0);
  }
}
