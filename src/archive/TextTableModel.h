#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

#include "archive/TextTable.h"

// A list's rows as one TextTable under fixed headers. Cells stay UTF-8 text until a view
// asks for one, so a list of a million rows costs no more than its table. The model has
// one column per header: given fewer headers than the rows have cells, it shows only the
// rows' first columns.
class TextTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit TextTableModel(QStringList headers, QObject* parent = nullptr);

  // Replaces every row in one model reset. The old rows are released before `readRows`
  // runs, so a refill never holds two tables at once.
  void Refill(const std::function<TextTable()>& readRows);

  const TextTable& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  QStringList headers_;
  TextTable rows_;
};
