#include "archive/SearchFields.h"

#include <QComboBox>

std::optional<PersonColumn> SearchedColumn(std::span<const SearchField> fields,
                                           const QString& text) {
  for (const SearchField& field : fields) {
    if (text == QString::fromUtf8(field.item)) return field.column;
  }
  return std::nullopt;
}

void AddSearchFieldItems(QComboBox& combo, std::span<const SearchField> fields) {
  const QString shown = combo.currentText();
  for (const SearchField& field : fields) combo.addItem(QString::fromUtf8(field.item));
  // Adding the first item would choose it; the combo keeps showing what it showed.
  combo.setCurrentIndex(-1);
  combo.setEditText(shown);
}
