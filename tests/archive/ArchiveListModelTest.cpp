/*
 * Tests ArchiveListModel, a table model whose rows are keys that arrive in batches for a fill
 * started by Reset. Each row's cells are read from a real PersonnelDatabase. The fixture stores
 * 300 persons named p0..p299. Each test starts a fill, passes keys to AppendKeys under that fill's
 * number, and checks the names shown, completeness, and cell backgrounds. Keys sent under the
 * number of a fill that a later Reset replaced add nothing.
 */
#include <gtest/gtest.h>

#include <QBrush>
#include <QSignalSpy>
#include <string>
#include <vector>

#include "archive/ArchiveListModel.h"
#include "archive/PersonnelDatabase.h"
#include "support/TempProgramFolder.h"

namespace {

// A list whose keys come in batches, over a real database of persons p0..p{n-1}.
class ArchiveListModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database.Open(folder.Path() / PersonnelDatabase::kFileName,
                              TempProgramFolder::kDatabasePassword));
    // Persons are inserted in order, so key k names p(k-1). For example, key 300 shows "p299" and
    // key 1 shows "p0", which the expected names below depend on.
    for (int person = 0; person < 300; ++person) {
      PersonnelRecord record;
      record[PersonColumn::Name] = "p" + std::to_string(person);
      ASSERT_TRUE(database.InsertPerson(record));
    }
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Column 1 holds the name and column 0 the key, as the check of "999" in the second test
    // shows.
    for (int row = 0; row < model.rowCount(); ++row) {
      names.push_back(model.index(row, 1).data().toString().toStdString());
    }
    return names;
  }

  TempProgramFolder folder;
  PersonnelDatabase database;
  ArchiveListModel model{{"编号", "人事名"}, database, PersonnelDatabase::ListTable::Persons};
};

// Rows shown before the rest of their page came are read again once it comes, wherever
// the batches split the pages.
TEST_F(ArchiveListModelTest, RowsAddedToAPageAlreadyReadShowTheirCells) {
  // Each list splits the same 300 keys in a different way. With {2, 3, 295} the row count goes 2,
  // 5, 300, so later batches add rows to pages that were already read while they held fewer rows.
  for (const std::vector<int>& batches : {std::vector<int>{2, 3, 295}, {127, 1, 1, 171}, {300}}) {
    SCOPED_TRACE(batches.size());
    const uint64_t fill = model.Reset({}, true, false);
    std::vector<std::string> expected;
    // Keys run down from 300. After every batch, row 299 holds key 1, which is checked once the
    // loop ends.
    int64_t key = 300;
    for (size_t batch = 0; batch < batches.size(); ++batch) {
      std::vector<int64_t> keys;
      for (int i = 0; i < batches[batch]; ++i, --key) {
        keys.push_back(key);
        expected.push_back("p" + std::to_string(key - 1));
      }
      // Only the last batch passes true, which marks the fill complete; IsComplete is checked
      // after the loop.
      model.AppendKeys(fill, keys, batch + 1 == batches.size());
      EXPECT_EQ(Names(), expected);
    }
    EXPECT_TRUE(model.IsComplete());
    EXPECT_EQ(model.KeyAt(299), 1);
  }
}

// Keys of a fill that a newer fill replaced are dropped; a row whose person is gone shows
// its 编号 and empty cells.
TEST_F(ArchiveListModelTest, KeysOfAnOlderFillAreDroppedAndMissingPersonsShowEmpty) {
  // The second Reset replaces the first fill. Keys sent under `older` therefore add no rows and
  // leave the model incomplete, even though they carry the final flag.
  const uint64_t older = model.Reset({}, false, false);
  const uint64_t newer = model.Reset({}, false, false);
  model.AppendKeys(older, std::vector<int64_t>{1, 2}, true);
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_FALSE(model.IsComplete());
  model.AppendKeys(newer, std::vector<int64_t>{3, 999}, true);
  ASSERT_EQ(model.rowCount(), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"p2", ""}));
  // Key 999 has no person, yet its row is kept and shows the key in column 0 with an empty name.
  EXPECT_EQ(model.index(1, 0).data().toString(), "999");
}

TEST_F(ArchiveListModelTest, CellsTakeTheBackgroundOnceOneIsSet) {
  const uint64_t fill = model.Reset({}, false, false);
  model.AppendKeys(fill, std::vector<int64_t>{1, 2}, true);
  EXPECT_FALSE(model.index(0, 1).data(Qt::BackgroundRole).isValid());

  // SetCellBackground must emit exactly one dataChanged that spans the whole table: from (0,0) to
  // the last row and column, which is (1,1) here.
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  model.SetCellBackground(QColor(0x12, 0x34, 0x56));

  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].value<QModelIndex>(), model.index(0, 0));
  EXPECT_EQ(changes[0][1].value<QModelIndex>(), model.index(1, 1));
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      EXPECT_EQ(model.index(row, column).data(Qt::BackgroundRole).value<QBrush>().color(),
                QColor(0x12, 0x34, 0x56));
    }
  }
}

}  // namespace
