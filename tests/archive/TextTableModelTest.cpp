/*
 * Checks TextTableModel over small TextTable values: the model shows one column per header even
 * when the table holds more, gives each cell as text, and has no child rows. Refill takes a
 * function that builds the new table. The second test shows that one refill sends exactly one
 * modelReset and that the old rows are already gone while that function runs. It also shows that
 * an empty table still keeps the header columns.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "archive/TextTableModel.h"

namespace {

// Builds a TextTable from a column count and its cells listed row by row; with 3 columns, six
// cells make two rows.
TextTable Table(int columnCount, std::vector<std::string> cells) {
  return TextTable{columnCount, std::move(cells)};
}

TEST(TextTableModelTest, ShowsOneColumnPerHeaderAndEachCellAsText) {
  TextTableModel model({"编号", "人事名"});
  model.Refill([] { return Table(3, {"1", "张三", "男", "2", "李四", "女"}); });

  ASSERT_EQ(model.rowCount(), 2);
  ASSERT_EQ(model.columnCount(), 2) << "only the first columns have headers";
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "编号");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "人事名");
  EXPECT_FALSE(model.headerData(2, Qt::Horizontal).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
  EXPECT_EQ(model.index(1, 1).data().toString(), "李四");
  EXPECT_EQ(model.index(0, 0).data().toString(), "1");
  EXPECT_FALSE(model.index(0, 2).isValid());
  EXPECT_EQ(model.Rows().Cell(1, 2), "女") << "the rows keep every column";
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 0) << "a flat table";
}

TEST(TextTableModelTest, ARefillIsOneResetThatReleasesTheOldRowsBeforeReading) {
  TextTableModel model({"a", "b"});
  model.Refill([] { return Table(2, {"1", "x", "2", "y"}); });
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

  int rowsHeldWhileReading = -1;
  model.Refill([&] {
    rowsHeldWhileReading = model.Rows().RowCount();
    return Table(2, {"3", "z"});
  });

  EXPECT_EQ(resets.count(), 1);
  EXPECT_EQ(rowsHeldWhileReading, 0);
  ASSERT_EQ(model.rowCount(), 1);
  EXPECT_EQ(model.index(0, 1).data().toString(), "z");

  model.Refill([] { return TextTable{}; });
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 2);
}

}  // namespace
