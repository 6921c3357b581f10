/*
 * Tests the main window's recycle and clear-archive commands end to end. Scripted answers drive
 * each confirmation box. The tests then read the person table 全局浏览, the recycle bin 回收站 and the
 * log 操作记录 through a second connection, and compare them and the window's lists with the expected
 * outcome. On page 0 the recycled copy takes the list row's cells plus details read at command
 * time, and on page 1 the card's boxes as they stand. kRecycledColumns records, for each bin
 * column, which of these sources feeds it on either page. Parameterized suites cover answering No
 * on both pages, the cases where no person may be acted on, and the three outcomes of clearing.
 */
#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <functional>

#include "archive/MainWindow.h"
#include "archive/MainWindowFixture.h"

namespace {

using Box = ScriptedDialogs::Box;

// Each Box pairs a message with its style. Tests compare dialogs.Boxes(), the boxes shown in
// order, with lists built from these constants.
const Box kConfirmRecycle{"确定要删除该人员档案？", BoxStyle::QuestionIcon | BoxStyle::YesNo};
const Box kRecycled{"回收成功", BoxStyle::Plain};
const Box kRecycleFailed{"回收失败", BoxStyle::Plain};
// The tests expect this box when a second recycle of the same card reaches its delete step.
const Box kDeleteFailed{"操作记录失败...，错误代码06", BoxStyle::ErrorIcon};
const Box kConfirmClear{"清空后不可恢复？", BoxStyle::QuestionIcon | BoxStyle::YesNo};
const Box kClearFailed{"清空失败，错误代码09", BoxStyle::ErrorIcon};

// Where each value of a recycled copy comes from, on page 0 (the person list) and on
// page 1 (the record card).
enum class Source { ListCell, Buffer, CardBox, SignedInUser, LocalIp, SessionTime, CardPhotoPath };

// fromList applies when page 0 is current, fromCard when page 1 is.
struct RecycledColumn {
  const char* column;
  Source fromList;
  Source fromCard;
};

// Each entry names a recycle-bin column. ColumnValue matches it to a person column by exact name,
// and TypedOnCard builds the text typed for it on the card. On page 0 the first nine columns come
// from the list's cells and the rest from the buffer. On page 1 all but the operator, IP, time and
// photo columns come from the boxes.
const RecycledColumn kRecycledColumns[] = {
    {"人事名", Source::ListCell, Source::CardBox},
    {"性别", Source::ListCell, Source::CardBox},
    {"身份", Source::ListCell, Source::CardBox},
    {"所属部门", Source::ListCell, Source::CardBox},
    {"身份证", Source::ListCell, Source::CardBox},
    {"地址", Source::ListCell, Source::CardBox},
    {"被记录时间", Source::ListCell, Source::CardBox},
    {"操作人", Source::ListCell, Source::SignedInUser},
    {"操作IP", Source::ListCell, Source::LocalIp},
    {"文化程度", Source::Buffer, Source::CardBox},
    {"婚姻状况", Source::Buffer, Source::CardBox},
    {"工作能力", Source::Buffer, Source::CardBox},
    {"联系电话", Source::Buffer, Source::CardBox},
    {"出生年月", Source::Buffer, Source::CardBox},
    {"名族", Source::Buffer, Source::CardBox},
    {"户籍地", Source::Buffer, Source::CardBox},
    {"年龄", Source::Buffer, Source::CardBox},
    {"语言", Source::Buffer, Source::CardBox},
    {"食宿", Source::Buffer, Source::CardBox},
    {"承诺月薪", Source::Buffer, Source::CardBox},
    {"联系人", Source::Buffer, Source::CardBox},
    {"银行卡号", Source::Buffer, Source::CardBox},
    {"银行名称", Source::Buffer, Source::CardBox},
    {"收款人", Source::Buffer, Source::CardBox},
    {"工作经历", Source::Buffer, Source::CardBox},
    {"毕业院校", Source::Buffer, Source::CardBox},
    {"所学专业", Source::Buffer, Source::CardBox},
    {"最高学历", Source::Buffer, Source::CardBox},
    {"毕业时间", Source::Buffer, Source::CardBox},
    {"培训经历", Source::Buffer, Source::CardBox},
    {"备注", Source::Buffer, Source::CardBox},
    {"回收时间", Source::SessionTime, Source::SessionTime},
    {"基本头像", Source::Buffer, Source::CardPhotoPath},
    {"身份证正面", Source::Buffer, Source::CardPhotoPath},
    {"身份证反面", Source::Buffer, Source::CardPhotoPath},
};

// Page 1 copies the card's boxes as they stand: each box is typed over with this.
std::string TypedOnCard(const std::string& column) { return "卡片·" + column; }

class MainWindowRecyclingTest : public MainWindowFixture {
 protected:
  // A snapshot of all three tables, compared whole to show that a command wrote nothing.
  struct Tables {
    std::vector<Row> persons, recycleBin, log;
    bool operator==(const Tables&) const = default;
  };

  Tables ReadTables() {
    return {TableRows("全局浏览"), TableRows("回收站"), TableRows("操作记录")};
  }

  static QTabWidget& Tabs(const MainWindow& window) {
    return *Find<QTabWidget>(window, "modeTabs");
  }

  // Fills the card with the person on `row` and types over every box.
  static void FillCardAndType(MainWindow& window, int row) {
    SelectPersonRow(window, row);
    ChooseMenuItem(window, "showFullRecordAction");
    for (const CardTextControl& card : kCardTextControls) {
      // Each box gets a text built from its own column name, so a bin value can be traced to the
      // box it came from. The two labels are skipped inside TypeIntoCard.
      TypeIntoCard(window, card, TypedOnCard(kPersonColumns[int(card.column)].name));
    }
  }

  // Answers are listed in the order their boxes are expected to open.
  void ExpectBoxes(std::initializer_list<BoxAnswer> answers) {
    for (BoxAnswer answer : answers) dialogs.ExpectBox(answer);
  }

  // A log row keyed by the 操作记录 column names, compared against a read row with its 编号 removed.
  static Row LogEntry(const std::string& kind, const std::string& user, const std::string& ip,
                      const std::string& subject, const std::string& time) {
    return {{"操作方式", kind},
            {"操作人", user},
            {"操作IP", ip},
            {"被操作资料", subject},
            {"被操作时间", time}};
  }

  // The log columns of a log row, without its 编号.
  static Row WithoutId(Row row) {
    // 编号 is not set by the tests, so it is left out of comparisons.
    row.erase("编号");
    return row;
  }
};

// Finds the bin column's value in a record by exact name among kPersonColumns. An unknown name
// adds a test failure and returns empty, so a mistyped column fails rather than quietly comparing
// against nothing.
std::string ColumnValue(const PersonnelRecord& person, const std::string& column) {
  for (int index = 0; index < kPersonColumnCount; ++index) {
    if (column == kPersonColumns[index].name) return person.values[index];
  }
  ADD_FAILURE() << "no person column " << column;
  return {};
}

TEST_F(MainWindowRecyclingTest, FromTheListCopiesTheRowsCellsAndTheDetailsReadAfresh) {
  const PersonnelRecord listed = MakePerson("乙");
  AddToDatabase({MakePerson("甲"), listed});
  auto window = OpenWindow();
  SelectPersonRow(*window, 1);
  // The record changes after the list was filled: the cells keep what the list shows,
  // the details come from the database at the moment of the command.
  PersonnelRecord changed;
  // Every column is replaced with 改· plus its name. Each bin value then shows whether it came from
  // the list's cells (the old 乙 values) or from a read at command time (the 改· values).
  for (int column = 0; column < kPersonColumnCount; ++column) {
    changed.values[column] = std::string("改·") + kPersonColumns[column].name;
  }
  // Record 2 is 乙. The update goes through the window's own connection after the list was filled,
  // so the list still shows the old cells.
  ASSERT_TRUE(database.UpdatePerson(*database.FindPerson(2), changed));
  // The log list is the one on show; the command still acts on the person list's row.
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 1));
  // The log row must carry this address, set just before the command, so the IP is taken at
  // command time.
  freshIp = "172.16.0.9";
  ExpectBoxes({BoxAnswer::Yes, BoxAnswer::Ok});

  ASSERT_TRUE(ChooseMenuItem(*window, "recycleRecordAction"));

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kConfirmRecycle, kRecycled}));
  const std::vector<Row> bin = TableRows("回收站");
  ASSERT_EQ(bin.size(), 1u);
  for (const RecycledColumn& recycled : kRecycledColumns) {
    SCOPED_TRACE(recycled.column);
    switch (recycled.fromList) {
      case Source::ListCell:
        EXPECT_EQ(bin[0].at(recycled.column), ColumnValue(listed, recycled.column));
        break;
      case Source::Buffer:
        EXPECT_EQ(bin[0].at(recycled.column), ColumnValue(changed, recycled.column));
        break;
      case Source::SessionTime:
        EXPECT_EQ(bin[0].at(recycled.column), kSessionDate);
        break;
      // ListCell, Buffer and SessionTime are the only page-0 sources in the table, so any other
      // value fails here.
      default:
        ADD_FAILURE() << "not a source of page 0";
    }
  }
  EXPECT_EQ(TableRows("全局浏览").size(), 1u);
  // The list is refilled after the recycle, leaving only 甲 in column 1.
  EXPECT_EQ(ListColumn(PersonList(*window), 1), std::vector<std::string>{"甲"});
  const std::vector<Row> log = TableRows("操作记录");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(WithoutId(log[0]), LogEntry("档案删除", "clerk", "172.16.0.9", "乙", kSessionDate));
  // The log list, which is on show, is refilled too and holds the single 档案删除 entry.
  EXPECT_EQ(ListColumn(LogList(*window), 1), std::vector<std::string>{"档案删除"});
}

TEST_F(MainWindowRecyclingTest, FromTheCardCopiesTheCardAsItStandsSignedByTheOperator) {
  PersonnelRecord carded = MakePerson("乙");
  // The paths need not point at real files: page 1 copies the card's stored paths as text.
  carded[PersonColumn::HeadPhotoPath] = "/照片/乙头像.dor";
  carded[PersonColumn::IdFrontPhotoPath] = "/照片/乙证件一.dor";
  carded[PersonColumn::IdBackPhotoPath] = "/照片/乙证件二.dor";
  AddToDatabase({MakePerson("甲"), carded});
  auto window = OpenWindow();
  FillCardAndType(*window, 1);
  // The card, not the selection, names the person.
  SelectPersonRow(*window, 0);
  freshIp = "172.16.0.9";
  ExpectBoxes({BoxAnswer::Yes, BoxAnswer::Ok});

  ASSERT_TRUE(ChooseMenuItem(*window, "recycleRecordAction"));

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kConfirmRecycle, kRecycled}));
  const std::vector<Row> bin = TableRows("回收站");
  ASSERT_EQ(bin.size(), 1u);
  for (const RecycledColumn& recycled : kRecycledColumns) {
    SCOPED_TRACE(recycled.column);
    const std::string& value = bin[0].at(recycled.column);
    switch (recycled.fromCard) {
      case Source::CardBox:
        // Every typed box lands in its own column, including those that page 0 takes from the
        // list's cells.
        EXPECT_EQ(value, TypedOnCard(recycled.column));
        break;
      // 操作人 and 操作IP are shown in labels that take no typing. The copy is signed with the
      // signed-in user and the session's address instead of the labels' values.
      case Source::SignedInUser:
        EXPECT_EQ(value, "clerk");
        break;
      case Source::LocalIp:
        EXPECT_EQ(value, session.localIp);
        break;
      case Source::SessionTime:
        EXPECT_EQ(value, kSessionDate);
        break;
      case Source::CardPhotoPath:
        EXPECT_EQ(value, ColumnValue(carded, recycled.column));
        break;
      default:
        ADD_FAILURE() << "not a source of page 1";
    }
  }
  const std::vector<Row> persons = TableRows("全局浏览");
  ASSERT_EQ(persons.size(), 1u);
  EXPECT_EQ(persons[0].at("人事名"), "甲");
  EXPECT_EQ(ListColumn(PersonList(*window), 1), std::vector<std::string>{"甲"});
  const std::vector<Row> log = TableRows("操作记录");
  ASSERT_EQ(log.size(), 1u);
  // The log names the person as typed on the card, not as stored.
  EXPECT_EQ(WithoutId(log[0]),
            LogEntry("档案删除", "clerk", "172.16.0.9", TypedOnCard("人事名"), kSessionDate));
  EXPECT_EQ(CardText(*window, kCardTextControls[0]), TypedOnCard("人事名"))
      << "the card keeps showing the recycled person";
}

class MainWindowRecycleNoTest : public MainWindowRecyclingTest,
                                public ::testing::WithParamInterface<int> {};

TEST_P(MainWindowRecycleNoTest, AnsweringNoChangesNothing) {
  AddToDatabase({MakePerson("甲"), MakePerson("乙")}, {MakeLogEntry("一")});
  auto window = OpenWindow();
  FillCardAndType(*window, 1);
  // The parameter picks page 0 or page 1, so No is checked against both sources of the copy.
  Tabs(*window).setCurrentIndex(GetParam());
  // Would show after a refill: the lists must not be refilled.
  ASSERT_TRUE(database.InsertPerson(MakePerson("丙")));
  const Tables before = ReadTables();
  // Boxes() is compared whole below, so any boxes recorded earlier are cleared first.
  dialogs.ClearBoxes();
  ExpectBoxes({BoxAnswer::No});

  ASSERT_TRUE(ChooseMenuItem(*window, "recycleRecordAction"));

  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{kConfirmRecycle});
  EXPECT_EQ(ReadTables(), before);
  // Still only 甲 and 乙: 丙, inserted after the fill, would appear only if the list had been
  // refilled.
  EXPECT_EQ(ListColumn(PersonList(*window), 1), (std::vector<std::string>{"甲", "乙"}));
}

INSTANTIATE_TEST_SUITE_P(OnPage, MainWindowRecycleNoTest, ::testing::Values(0, 1));

// A named setup that leaves the window with no person the recycle command may act on. what also
// serves as the test name and as the printed parameter.
struct NothingToActOn {
  const char* what;
  std::function<void(MainWindow&, PersonnelDatabase&)> prepare;
};

// Lets gtest print the case by its name rather than as raw bytes.
void PrintTo(const NothingToActOn& nothing, std::ostream* out) { *out << nothing.what; }

// The operator clicks the second person, something happens, then "档案刷新".
void ClickRowThenRefresh(MainWindow& window, const std::function<void()>& meanwhile) {
  MainWindowFixture::ShowPersonListOnScreen(window);
  QAbstractItemView& list = MainWindowFixture::PersonList(window);
  // A real click on the shown, active window sets the current row as the operator's click would.
  // The assert confirms it landed before the refresh.
  ClickRow(list, 1);
  ASSERT_EQ(list.currentIndex().row(), 1);
  meanwhile();
  ASSERT_TRUE(ChooseMenuItem(window, "refreshRecordsAction"));
}

class MainWindowNothingToRecycleTest : public MainWindowRecyclingTest,
                                       public ::testing::WithParamInterface<NothingToActOn> {};

TEST_P(MainWindowNothingToRecycleTest, RefusesWithoutAskingAndChangesNothing) {
  AddToDatabase({MakePerson("甲"), MakePerson("乙")}, {MakeLogEntry("一")});
  auto window = OpenWindow();
  // Each case prepares the window first. The snapshot is taken afterwards, so only the recycle
  // attempt is judged.
  GetParam().prepare(*window, database);
  const Tables before = ReadTables();
  const std::vector<std::string> listed = ListColumn(PersonList(*window), 1);
  dialogs.ClearBoxes();
  ExpectBoxes({BoxAnswer::Ok});

  ASSERT_TRUE(ChooseMenuItem(*window, "recycleRecordAction"));

  // Only the failure box is shown: no confirmation is asked before the refusal.
  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{kRecycleFailed});
  EXPECT_EQ(ReadTables(), before);
  EXPECT_EQ(ListColumn(PersonList(*window), 1), listed);
}

INSTANTIATE_TEST_SUITE_P(
    , MainWindowNothingToRecycleTest,
    ::testing::Values(
        NothingToActOn{"NoCurrentRow", [](MainWindow&, PersonnelDatabase&) {}},
        NothingToActOn{"CardNeverFilled",
                       [](MainWindow& window, PersonnelDatabase&) {
                         // The tab is set directly, so page 1 is shown without the menu command
                         // ever filling the card.
                         MainWindowFixture::SelectPersonRow(window, 0);
                         window.findChild<QTabWidget*>("modeTabs")->setCurrentIndex(1);
                       }},
        // The buffer still holds 甲's details; they must not go with 乙's cells.
        NothingToActOn{"RowWhosePersonIsGone",
                       [](MainWindow& window, PersonnelDatabase& database) {
                         // Return on row 0 reads 甲's details into the buffer. Then 乙 is selected
                         // and removed from the table, leaving a current row whose person is gone.
                         MainWindowFixture::SelectPersonRow(window, 0);
                         QTest::keyClick(&MainWindowFixture::PersonList(window), Qt::Key_Return);
                         MainWindowFixture::SelectPersonRow(window, 1);
                         ASSERT_EQ(database.RecyclePerson(*database.FindPerson(2),
                                                          {MakePerson("乙"), "x"}),
                                   PersonnelDatabase::RecycleResult::Recycled);
                       }},
        // Entering the list with Tab chooses nobody.
        NothingToActOn{"TabbedIntoTheList",
                       [](MainWindow& window, PersonnelDatabase&) {
                         MainWindowFixture::ShowPersonListOnScreen(window);
                         ASSERT_TRUE(TabInto(window, MainWindowFixture::PersonList(window)));
                       }},
        // Nor does passing through it with Tab and back with Shift+Tab.
        NothingToActOn{"TabbedThroughTheListAndBack",
                       [](MainWindow& window, PersonnelDatabase&) {
                         MainWindowFixture::ShowPersonListOnScreen(window);
                         QAbstractItemView& list = MainWindowFixture::PersonList(window);
                         for (const bool backwards : {false, true}) {
                           const QWidget* after = TabThrough(window, list, backwards).after;
                           EXPECT_TRUE(after && after != &list) << backwards;
                         }
                       }},
        // A refresh shows the list afresh, with no current row, whether it
        // read the table again or found nothing changed.
        NothingToActOn{
            "RowClickedThenRefreshedWithNothingChanged",
            [](MainWindow& window, PersonnelDatabase&) { ClickRowThenRefresh(window, [] {}); }},
        NothingToActOn{"RowClickedThenRefreshedAfterAChange",
                       [](MainWindow& window, PersonnelDatabase& database) {
                         ClickRowThenRefresh(window, [&database] {
                           ASSERT_TRUE(database.InsertPerson(MakePerson("丙")));
                         });
                       }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(MainWindowRecyclingTest, AFailedCopyKeepsThePersonAndRefillsTheLists) {
  AddToDatabase({MakePerson("甲")});
  auto window = OpenWindow();
  FillCardAndType(*window, 0);
  // 人事名 takes at most 50 characters: the copy is refused.
  TypeIntoCard(*window, kCardTextControls[0], std::string(51, 'x'));
  // 乙 is inserted after the list was filled, so seeing it in the list afterwards shows that the
  // failed copy refilled the lists.
  ASSERT_TRUE(database.InsertPerson(MakePerson("乙")));
  ExpectBoxes({BoxAnswer::Yes, BoxAnswer::Ok});

  ASSERT_TRUE(ChooseMenuItem(*window, "recycleRecordAction"));

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kConfirmRecycle, kRecycleFailed}));
  // With the copy refused, neither a bin row nor a log entry is written.
  EXPECT_TRUE(TableRows("回收站").empty());
  EXPECT_TRUE(TableRows("操作记录").empty());
  EXPECT_EQ(ListColumn(PersonList(*window), 1), (std::vector<std::string>{"甲", "乙"}));
}

TEST_F(MainWindowRecyclingTest, ASecondRecycleOfTheCardFailsItsDeleteAndKeepsNoSecondCopy) {
  AddToDatabase({MakePerson("甲")});
  auto window = OpenWindow();
  FillCardAndType(*window, 0);
  // Four answers for two rounds. The card still shows 甲 after the first recycle, so the second
  // round asks again and ends with kDeleteFailed, and the bin keeps a single row.
  ExpectBoxes({BoxAnswer::Yes, BoxAnswer::Ok, BoxAnswer::Yes, BoxAnswer::Ok});

  ASSERT_TRUE(ChooseMenuItem(*window, "recycleRecordAction"));
  ASSERT_TRUE(ChooseMenuItem(*window, "recycleRecordAction"));

  EXPECT_EQ(dialogs.Boxes(),
            (std::vector<Box>{kConfirmRecycle, kRecycled, kConfirmRecycle, kDeleteFailed}));
  EXPECT_EQ(TableRows("回收站").size(), 1u);
  EXPECT_TRUE(TableRows("全局浏览").empty());
  EXPECT_EQ(TableRows("操作记录").size(), 1u);
}

TEST_F(MainWindowRecyclingTest, APersonWithQuotesInTheDataIsRecycled) {
  AddToDatabase({MakePerson("O'Brien")});
  auto window = OpenWindow();
  SelectPersonRow(*window, 0);
  ExpectBoxes({BoxAnswer::Yes, BoxAnswer::Ok});

  ASSERT_TRUE(ChooseMenuItem(*window, "recycleRecordAction"));

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kConfirmRecycle, kRecycled}));
  const std::vector<Row> bin = TableRows("回收站");
  ASSERT_EQ(bin.size(), 1u);
  EXPECT_EQ(bin[0].at("人事名"), "O'Brien");
  // The test expects MakePerson's 备注 to be the name, then ·, then 备注, so the quote must survive
  // inside a longer value as well.
  EXPECT_EQ(bin[0].at("备注"), "O'Brien·备注");
  EXPECT_TRUE(TableRows("全局浏览").empty());
  EXPECT_EQ(TableRows("操作记录").at(0).at("被操作资料"), "O'Brien");
}

TEST_F(MainWindowRecyclingTest, RecyclesOfOneSessionShareItsTime) {
  AddToDatabase({MakePerson("甲"), MakePerson("乙")});
  auto window = OpenWindow();
  // The date source changes after the window opened, yet both recycles must carry kSessionDate.
  SetCurrentDateTextSource([] { return std::string("2026-03-15"); });
  for (int recycle = 0; recycle < 2; ++recycle) {
    // Row 0 each time: after the first recycle, the refilled list has 乙 at row 0.
    SelectPersonRow(*window, 0);
    ExpectBoxes({BoxAnswer::Yes, BoxAnswer::Ok});
    ASSERT_TRUE(ChooseMenuItem(*window, "recycleRecordAction"));
  }
  const std::vector<Row> bin = TableRows("回收站");
  const std::vector<Row> log = TableRows("操作记录");
  ASSERT_EQ(bin.size(), 2u);
  ASSERT_EQ(log.size(), 2u);
  for (int recycle = 0; recycle < 2; ++recycle) {
    EXPECT_EQ(bin[recycle].at("回收时间"), kSessionDate);
    EXPECT_EQ(log[recycle].at("被操作时间"), kSessionDate);
  }
}

TEST_F(MainWindowRecyclingTest, ActivatingARowReadsItsDetailsIntoTheBuffer) {
  const PersonnelRecord second = MakePerson("乙");
  AddToDatabase({MakePerson("甲"), second, MakePerson("丙")});
  auto window = OpenWindow();
  // The buffer holds the columns after the listed ones: values from kListedPersonColumnCount to
  // the end, copied in order.
  PersonDetails expected;
  std::copy(second.values.begin() + kListedPersonColumnCount, second.values.end(),
            expected.begin());

  SelectPersonRow(*window, 1);
  // Return on the current row activates it, which reads that person's details into the buffer.
  QTest::keyClick(&PersonList(*window), Qt::Key_Return);
  EXPECT_EQ(window->SelectedRecordBuffer(), expected);

  // A row whose person has gone reads nothing: the buffer keeps 乙.
  SelectPersonRow(*window, 2);
  // Record 3 is 丙, the person on row 2.
  ASSERT_EQ(database.RecyclePerson(*database.FindPerson(3), {MakePerson("丙"), "x"}),
            PersonnelDatabase::RecycleResult::Recycled);
  QTest::keyClick(&PersonList(*window), Qt::Key_Return);
  EXPECT_EQ(window->SelectedRecordBuffer(), expected);
}

// ---------------------------------------------------------------- clearing the archive

struct ClearArchiveCase {
  const char* what;
  BoxAnswer answer;
  bool dropPersonTable;  // behind the window's back, so the delete fails
  std::vector<Box> boxes;
  // Whether the persons and the list end empty and a 档案清空 entry is logged.
  bool cleared;
};

void PrintTo(const ClearArchiveCase& clear, std::ostream* out) { *out << clear.what; }

class MainWindowClearArchiveTest : public MainWindowRecyclingTest,
                                   public ::testing::WithParamInterface<ClearArchiveCase> {};

TEST_P(MainWindowClearArchiveTest, AsksThenClearsAndLogsOrReports) {
  const ClearArchiveCase& clear = GetParam();
  AddToDatabase({MakePerson("甲"), MakePerson("乙"), MakePerson("丙")});
  auto window = OpenWindow();
  // Record 3 is recycled and the list refilled, so the bin holds one row that no outcome of
  // clearing may touch.
  ASSERT_EQ(database.RecyclePerson(*database.FindPerson(3), {MakePerson("丙"), "x"}),
            PersonnelDatabase::RecycleResult::Recycled);
  window->RefillPersonList();
  // Changes that only a refill shows: a list refilled when nothing was cleared shows them.
  ASSERT_TRUE(database.InsertPerson(MakePerson("丁")));
  ASSERT_TRUE(database.AddLogEntry(MakeLogEntry("丁")));
  if (clear.dropPersonTable) {
    ASSERT_TRUE(SecondConnection().Execute("DROP TABLE 全局浏览").ok);
  }
  const Tables before = ReadTables();
  freshIp = "172.16.0.9";
  ExpectBoxes({clear.answer});
  // A second box, the failure report, also needs an answer.
  if (clear.boxes.size() > 1) ExpectBoxes({BoxAnswer::Ok});

  ASSERT_TRUE(ChooseMenuItem(*window, "clearArchiveAction"));

  EXPECT_EQ(dialogs.Boxes(), clear.boxes);
  // The recycle bin is checked in every case: clearing empties only the persons.
  EXPECT_EQ(ReadTables().recycleBin, before.recycleBin);
  if (clear.cleared) {
    EXPECT_TRUE(TableRows("全局浏览").empty());
    EXPECT_EQ(PersonList(*window).model()->rowCount(), 0);
    const std::vector<Row> log = TableRows("操作记录");
    // Two log rows: the entry for 丁 added before, then the clear's own entry.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(WithoutId(log[1]),
              LogEntry("档案清空", "clerk", "172.16.0.9", "全部人事", kSessionDate));
    // Column 4 holds each entry's subject. The list was refilled after the clear, so 丁's entry
    // shows as well.
    EXPECT_EQ(ListColumn(LogList(*window), 4), (std::vector<std::string>{"丁", "全部人事"}));
  } else {
    EXPECT_EQ(ReadTables(), before);
    // Only 甲 and 乙: 丁 was inserted after the last refill.
    EXPECT_EQ(ListColumn(PersonList(*window), 1), (std::vector<std::string>{"甲", "乙"}));
    // No log rows: the 丁 entry, added after the window opened, would appear only after a refill.
    EXPECT_EQ(LogList(*window).model()->rowCount(), 0);
  }
}

// Yes clears; No changes nothing; Yes over a dropped person table fails and reports, also changing
// nothing.
INSTANTIATE_TEST_SUITE_P(
    , MainWindowClearArchiveTest,
    ::testing::Values(ClearArchiveCase{"Yes", BoxAnswer::Yes, false, {kConfirmClear}, true},
                      ClearArchiveCase{"No", BoxAnswer::No, false, {kConfirmClear}, false},
                      ClearArchiveCase{
                          "Failure", BoxAnswer::Yes, true, {kConfirmClear, kClearFailed}, false}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
