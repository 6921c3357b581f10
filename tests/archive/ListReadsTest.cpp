// The main window's lists as they read in the background: over a few thousand rows whose
// 编号 have gaps (a whole missing page, keys at and below 0, runs across the boundaries of
// the first rows, of the key batches and of a search's pieces), every fill and every
// search must list exactly what the statements on a second connection list.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Session.h"
#include "archive/ArchiveLists.h"
#include "archive/PersonnelDatabase.h"
#include "program/ProgramStores.h"
#include "support/DatabaseRows.h"
#include "support/TempProgramFolder.h"
#include "support/WidgetDriving.h"

namespace {

using Keys = std::vector<int64_t>;

// The 编号 of the seeded persons: at and below 0, a run over the first rows' end, a whole
// missing page, long runs over the key batches' ends, and scattered gaps.
Keys PersonKeys() {
  Keys keys = {-1000, -5, 0};
  for (int64_t key = 1; key <= 130; ++key) keys.push_back(key);
  // 131..400 are missing: more than a page of the list.
  for (int64_t key = 401; key <= 2600; ++key) keys.push_back(key);
  for (int64_t key = 2700; key <= 6100; ++key) {
    if (key % 7 != 0) keys.push_back(key);
  }
  return keys;
}

Keys LogKeys() {
  Keys keys = {-7, 0};
  for (int64_t key = 1; key <= 3000; ++key) {
    if (key % 11 != 0) keys.push_back(key);
  }
  for (int64_t key = 3200; key <= 4500; ++key) keys.push_back(key);
  return keys;
}

// The 编号 1 to `count`, as a program that never deletes gives them.
Keys KeysFromOne(int64_t count) {
  Keys keys;
  for (int64_t key = 1; key <= count; ++key) keys.push_back(key);
  return keys;
}

// A text that the searches tell apart: "a" in every second, "b" in every third, so that
// "ab" is in every sixth.
std::string TextOfKey(const char* prefix, int64_t key) {
  std::string text = prefix + std::to_string(key);
  if (key % 2 == 0) text += "a";
  if (key % 3 == 0) text += "b";
  return text;
}

class ListReadsTest : public ::testing::Test {
 protected:
  ListReadsTest() {
    stores.session = folder.MakeSession();
    host.setLayout(new QVBoxLayout);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{&personList, &logList, &searchText, &searchFields}) {
      host.layout()->addWidget(widget);
    }
    searchFields.setEditable(true);
  }

  // Writes the rows as another program would, with the given 编号, in one transaction.
  void Seed(const Keys& persons, const Keys& entries) {
    Database& other = otherConnection.Get();
    ASSERT_TRUE(other.Execute("BEGIN").ok);
    for (int64_t key : persons) {
      ASSERT_TRUE(
          other
              .Execute("INSERT INTO 全局浏览 (编号, 人事名, 性别, 地址) VALUES (?, ?, ?, ?)",
                       {key, TextOfKey("n", key), std::string(key % 2 ? "男" : "女"),
                        TextOfKey("d", key / 4)})
              .ok);
    }
    for (int64_t key : entries) {
      ASSERT_TRUE(other
                      .Execute("INSERT INTO 操作记录 (编号, 操作方式, 被操作资料) VALUES (?, ?, ?)",
                               {key, std::string("档案添加"), TextOfKey("s", key)})
                      .ok);
    }
    ASSERT_TRUE(other.Execute("COMMIT").ok);
  }

  void Open() {
    ASSERT_TRUE(stores.OpenDatabase());
    lists = std::make_unique<ArchiveLists>(stores.database, stores.reads, personList, logList,
                                           searchText, searchFields);
  }

  // Shows one list, as the side menu does, with the search field given.
  void ShowPersons(const char* field) {
    logList.hide();
    personList.show();
    lists->SetupQuickSearchFields();
    searchFields.setEditText(QString::fromUtf8(field));
  }
  void ShowLog() {
    personList.hide();
    logList.show();
    lists->SetupQuickSearchFields();
  }

  // The 编号 a list shows, top-down, once it has them all.
  static Keys Listed(const QTableView& list) {
    EXPECT_TRUE(WaitUntilComplete(*list.model()));
    Keys keys;
    for (int row = 0; row < list.model()->rowCount(); ++row) {
      keys.push_back(list.model()->index(row, 0).data().toString().toLongLong());
    }
    return keys;
  }

  // The 编号 of a statement's rows on the second connection, in the order it gives them.
  Keys Selected(const std::string& sql, const std::vector<SqlValue>& parameters = {}) {
    Keys keys;
    for (RecordSet rows = otherConnection.Get().Query(sql, parameters); !rows.AtEnd();
         rows.MoveNext()) {
      keys.push_back(rows.Integer("编号"));
    }
    return keys;
  }

  // What the quick search lists: the LIKE over the column, bottom-up.
  Keys SearchedByTheStatement(const std::string& table, const std::string& column,
                              const std::string& text) {
    Keys keys =
        Selected("SELECT * FROM " + table + " WHERE " + column + " LIKE ?", {"%" + text + "%"});
    std::reverse(keys.begin(), keys.end());
    return keys;
  }

  TempProgramFolder folder;
  ProgramStores stores;
  OtherConnection otherConnection{folder / PersonnelDatabase::kFileName};
  QWidget host;
  QTableView personList;
  QTableView logList;
  QLineEdit searchText;
  QComboBox searchFields;
  std::unique_ptr<ArchiveLists> lists;
};

// ---------------------------------------------------------------- whole tables

TEST_F(ListReadsTest, AFillListsEveryRowOfTheTableInTableOrderWhateverItsKey) {
  Seed(PersonKeys(), LogKeys());
  Open();
  lists->RefillPersonList();
  EXPECT_EQ(Listed(personList), Selected("SELECT * FROM 全局浏览"));
  EXPECT_EQ(Listed(logList), Selected("SELECT * FROM 操作记录"));
  // Cells come with their rows, on each side of the boundaries.
  for (int row : {0, 1, 2, 127, 128, 129, 130, 2175, 2176, 2177, 4223, 4224}) {
    const int64_t key = Listed(personList)[size_t(row)];
    EXPECT_EQ(lists->PersonCell(row, 1), TextOfKey("n", key)) << row;
  }
  EXPECT_EQ(lists->ListedPersonRows().count, std::optional<int64_t>(PersonKeys().size()));
}

// ---------------------------------------------------------------- searches

struct SearchCase {
  const char* what;
  bool log;           // the log list, else the person list
  const char* field;  // the person list's field; the column searched
  std::string text;
};

void PrintTo(const SearchCase& search, std::ostream* out) { *out << search.what; }

class ListSearchTest : public ListReadsTest, public ::testing::WithParamInterface<SearchCase> {
 protected:
  void Show(const SearchCase& search) {
    if (search.log) {
      ShowLog();
    } else {
      ShowPersons(search.field);
    }
  }
  QTableView& ListOf(const SearchCase& search) { return search.log ? logList : personList; }
  Keys Expected(const SearchCase& search, const std::string& text) {
    return search.log ? SearchedByTheStatement("操作记录", "被操作资料", text)
                      : SearchedByTheStatement("全局浏览", search.field, text);
  }
};

TEST_P(ListSearchTest, ASearchListsTheStatementsMatchesBottomUp) {
  const SearchCase& search = GetParam();
  Seed(PersonKeys(), LogKeys());
  Open();
  lists->RefillMainLists();
  Show(search);
  // A text unlike any other first, so that every text is a change of the box.
  searchText.setText("#");
  searchText.setText(QString::fromStdString(search.text));
  EXPECT_EQ(Listed(ListOf(search)), Expected(search, search.text));
}

INSTANTIATE_TEST_SUITE_P(, ListSearchTest,
                         ::testing::Values(SearchCase{"Every", false, "人事名", ""},
                                           SearchCase{"Half", false, "人事名", "a"},
                                           SearchCase{"Sixth", false, "人事名", "ab"},
                                           SearchCase{"CaseOfAsciiLetters", false, "人事名", "AB"},
                                           SearchCase{"Wildcards", false, "人事名", "1_a%b"},
                                           SearchCase{"BelowZero", false, "人事名", "-"},
                                           SearchCase{"None", false, "人事名", "zzz"},
                                           SearchCase{"Sex", false, "性别", "男"},
                                           SearchCase{"Address", false, "地址", "d1"},
                                           SearchCase{"LogEvery", true, "", ""},
                                           SearchCase{"LogThird", true, "", "b"},
                                           SearchCase{"LogBelowZero", true, "", "s-"}),
                         [](const auto& info) { return std::string(info.param.what); });

// A keystroke that adds to the text looks only among the earlier matches, and after the
// last one shown while they are still coming: it must list what a whole search lists.
struct NarrowingCase {
  const char* what;
  std::vector<std::string> keystrokes;
  // When the next keystroke comes: after every match of the one before, at once, or as
  // the first matches of the one before arrive.
  enum class When { AfterAll, AtOnce, AsTheFirstArrive } when;
};

void PrintTo(const NarrowingCase& narrowing, std::ostream* out) { *out << narrowing.what; }

class ListNarrowingTest : public ListReadsTest,
                          public ::testing::WithParamInterface<NarrowingCase> {};

TEST_P(ListNarrowingTest, ANarrowingKeystrokeListsWhatAWholeSearchLists) {
  const NarrowingCase& narrowing = GetParam();
  Seed(PersonKeys(), LogKeys());
  Open();
  lists->RefillMainLists();
  ShowPersons("人事名");
  QAbstractItemModel& model = *personList.model();
  for (size_t stroke = 0; stroke < narrowing.keystrokes.size(); ++stroke) {
    const QString text = QString::fromStdString(narrowing.keystrokes[stroke]);
    const bool last = stroke + 1 == narrowing.keystrokes.size();
    if (narrowing.when == NarrowingCase::When::AsTheFirstArrive && stroke > 0) {
      // The keystroke lands while the rows of the one before are coming in.
      QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
      QMetaObject::Connection typing = QObject::connect(
          &model, &QAbstractItemModel::rowsInserted, &searchText,
          [&] {
            QObject::disconnect(typing);
            searchText.setText(text);
          },
          Qt::DirectConnection);
      ASSERT_TRUE(inserted.wait());
      ASSERT_EQ(searchText.text(), text);
    } else {
      searchText.setText(text);
    }
    if (narrowing.when == NarrowingCase::When::AfterAll || last) {
      ASSERT_TRUE(WaitUntilComplete(model));
    }
  }
  EXPECT_EQ(Listed(personList),
            SearchedByTheStatement("全局浏览", "人事名", narrowing.keystrokes.back()));
}

using When = NarrowingCase::When;
INSTANTIATE_TEST_SUITE_P(
    , ListNarrowingTest,
    ::testing::Values(NarrowingCase{"AfterAll", {"a", "ab", "2ab"}, When::AfterAll},
                      NarrowingCase{"AtOnce", {"a", "ab", "2ab"}, When::AtOnce},
                      NarrowingCase{"AsTheFirstArrive", {"a", "ab", "2ab"}, When::AsTheFirstArrive},
                      NarrowingCase{
                          "WildcardAsTheFirstArrive", {"_", "1_", "1_a"}, When::AsTheFirstArrive}),
    [](const auto& info) { return std::string(info.param.what); });

// A keystroke that does not narrow, landing while the pieces of the one before are still
// out: nothing of the older search reaches the list.
TEST_F(ListReadsTest, ANewKeystrokeWhilePiecesAreOutListsNothingOfTheOldSearch) {
  Seed(PersonKeys(), LogKeys());
  Open();
  lists->RefillMainLists();
  ShowPersons("人事名");
  QAbstractItemModel& model = *personList.model();
  searchText.setText("a");
  Keys listedAfterTheKeystroke;
  bool typed = false;
  QObject::connect(
      &model, &QAbstractItemModel::rowsInserted, &searchText,
      [&](const QModelIndex&, int first, int last) {
        if (!typed) {
          typed = true;
          searchText.setText("b");
          return;
        }
        for (int row = first; row <= last; ++row) {
          listedAfterTheKeystroke.push_back(model.index(row, 0).data().toString().toLongLong());
        }
      },
      Qt::DirectConnection);
  ASSERT_TRUE(QTest::qWaitFor([&] { return typed; }));
  const Keys expected = SearchedByTheStatement("全局浏览", "人事名", "b");
  EXPECT_EQ(Listed(personList), expected);
  EXPECT_EQ(listedAfterTheKeystroke, expected);
}

// ---------------------------------------------------------------- writes meanwhile

// A write (a save of the window, another program) while a long list reads its keys waits
// for one batch at most: between two batches the read holds the file no more, and it goes
// on once the write is done, with the rows it was filled with.
TEST_F(ListReadsTest, AWriteDuringAKeyReadWaitsForOneBatchAtMost) {
  const Keys entries = KeysFromOne(60000);
  Seed({}, entries);
  Open();
  QAbstractItemModel& model = *logList.model();
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  lists->RefillOperationLogList();
  ASSERT_TRUE(inserted.wait());

  Database& writer = otherConnection.Get();
  ASSERT_TRUE(writer.Execute("BEGIN EXCLUSIVE").ok);
  // Whatever the read had sent arrives; what it has not read yet waits for the write.
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  EXPECT_FALSE(model.property("complete").toBool());
  EXPECT_LT(model.rowCount(), int(entries.size()));
  ASSERT_TRUE(writer
                  .Execute("INSERT INTO 操作记录 (操作方式, 被操作资料) VALUES (?, ?)",
                           {std::string("档案添加"), std::string("written meanwhile")})
                  .ok);
  ASSERT_TRUE(writer.Execute("COMMIT").ok);
  EXPECT_EQ(Listed(logList), entries);
}

// A list whose window does not take its keys (busy with something else) holds at most
// what the read may run ahead, however long the window is away; once the window takes
// them the read goes on to the table's end.
TEST_F(ListReadsTest, AReadWaitsForTheListToTakeItsKeysAndThenGoesOn) {
  const Keys entries = KeysFromOne(60000);
  Seed({}, entries);
  Open();
  QAbstractItemModel& model = *logList.model();
  lists->RefillOperationLogList();
  // Time enough to read the whole table many times over, with nothing taken meanwhile.
  QThread::msleep(1500);
  // Takes what was sent while the window was away, and nothing sent after.
  QCoreApplication::sendPostedEvents();
  // The first rows, the keys that may wait unread, and one batch read as the limit came.
  constexpr int kMostAhead = 128 + 16384 + 2048;
  EXPECT_LE(model.rowCount(), kMostAhead);
  EXPECT_FALSE(model.property("complete").toBool());
  EXPECT_EQ(Listed(logList), entries);
}

// ---------------------------------------------------------------- starts and cancels

// Searches, refills and keystrokes as fast as they can come, on a list too small to read
// in the background and on one that does: no read may outlive or confuse the next.
TEST_F(ListReadsTest, RapidStartsAndCancelsLeaveTheListsRight) {
  struct StressCase {
    const char* what;
    Keys persons;
    int rounds;
  };
  const StressCase cases[] = {{"small", KeysFromOne(50), 20000}, {"large", PersonKeys(), 3000}};
  for (const StressCase& stress : cases) {
    SCOPED_TRACE(stress.what);
    lists.reset();
    ASSERT_TRUE(otherConnection.Get().Execute("DELETE FROM 全局浏览").ok);
    Seed(stress.persons, {});
    Open();
    lists->RefillMainLists();
    ShowPersons("人事名");
    const char* texts[] = {"a", "ab", "", "b", "1", "1a"};
    for (int round = 0; round < stress.rounds; ++round) {
      searchText.setText(texts[round % 6]);
      if (round % 97 == 0) lists->RefillPersonList();
      if (round % 13 == 0) QCoreApplication::processEvents();
    }
    searchText.setText("ab");
    EXPECT_EQ(Listed(personList), SearchedByTheStatement("全局浏览", "人事名", "ab"));
    lists->RefillPersonList();
    EXPECT_EQ(Listed(personList), Selected("SELECT * FROM 全局浏览"));
  }
}

}  // namespace
