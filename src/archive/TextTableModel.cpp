#include "archive/TextTableModel.h"

#include <QBrush>
#include <algorithm>

TextTableModel::TextTableModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void TextTableModel::Refill(const std::function<TextTable()>& readRows) {
  beginResetModel();
  rows_ = TextTable();
  rows_ = readRows();
  endResetModel();
}

void TextTableModel::ShowAgain() {
  beginResetModel();
  endResetModel();
}

void TextTableModel::SetCellBackground(const QColor& colour) {
  cellBackground_ = colour;
  if (rowCount() > 0 && columnCount() > 0) {
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
  }
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_.RowCount();
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(headers_.size());
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.column() >= std::min(columnCount(), rows_.columnCount)) {
    return {};
  }
  if (role == Qt::DisplayRole) {
    return QString::fromStdString(rows_.Cell(index.row(), index.column()));
  }
  if (role == Qt::BackgroundRole && cellBackground_.isValid()) return QBrush(cellBackground_);
  return {};
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount()) {
    return {};
  }
  return headers_[section];
}
