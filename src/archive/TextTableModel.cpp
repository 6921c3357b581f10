/*
 * Serves a TextTable to Qt views. Refill replaces the whole table inside one model reset, and data
 * turns each requested cell from UTF-8 into shown text through ShownText.
 */
#include "archive/TextTableModel.h"

#include <algorithm>

#include "platform/ShownText.h"

TextTableModel::TextTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void TextTableModel::Refill(const std::function<TextTable()>& readRows) {
  beginResetModel();
  // Emptying first frees the old cells before readRows builds the new table.
  rows_ = TextTable();
  rows_ = readRows();
  endResetModel();
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_.RowCount();
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(headers_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
  // Columns past the headers or past the rows' own cells give nothing: three headers over
  // five-cell rows show only columns 0 to 2.
  if (!index.isValid() || index.column() >= std::min(columnCount(), rows_.columnCount)) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return ShownText(QString::fromStdString(rows_.Cell(index.row(), index.column())));
  }
  return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount()) {
    return {};
  }
  return headers_[section];
}
