#pragma once

#include <string>
#include <vector>

// Rows of text cells stored row after row in one vector: what a list shows, read in
// one pass from the database.
struct TextTable {
  int columnCount = 0;
  std::vector<std::string> cells;

  int RowCount() const { return columnCount == 0 ? 0 : int(cells.size()) / columnCount; }
  const std::string& Cell(int row, int column) const { return cells[row * columnCount + column]; }
};
