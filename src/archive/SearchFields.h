#pragma once

#include <QString>
#include <optional>
#include <span>

#include "archive/PersonnelRecord.h"

class QComboBox;

// A field that a person search offers: the text of its item and the column of 全局浏览
// that it searches. A search's column only ever comes from such a fixed table.
struct SearchField {
  const char* item;
  PersonColumn column;
};

// The column of the field whose item reads exactly `text`; none for any other text (an
// empty one included): no search runs then.
std::optional<PersonColumn> SearchedColumn(std::span<const SearchField> fields,
                                           const QString& text);

// Adds the fields' items to `combo`, keeping the text that it shows.
void AddSearchFieldItems(QComboBox& combo, std::span<const SearchField> fields);
