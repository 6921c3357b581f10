#include <gtest/gtest.h>

#include <functional>

#include "recycle/RecycleBinFixture.h"
#include "recycle/RecycledRecordBoxes.h"

namespace {

using Box = ScriptedDialogs::Box;

const Box kAskPurge{"是否删除？删除后不可恢复！", BoxStyle::InformationIcon | BoxStyle::YesNo};
const Box kPurged{"操作成功", BoxStyle::InformationIcon};
const Box kPurgeFailed{"操作失败,清除时请选择一项被删除资料，错误代码019", BoxStyle::Plain};
const Box kAskEmpty{"确定清除回收站资料？", BoxStyle::QuestionIcon | BoxStyle::YesNo};
const Box kEmptied{"执行成功", BoxStyle::InformationIcon};
const Box kEmptyFailed{"执行失败，错误代码20", BoxStyle::ErrorIcon};

Box Restored(const std::string& name) {
  return {QString::fromStdString("‘" + name + "’还原成功"), BoxStyle::InformationIcon};
}
Box RestoreFailed(const std::string& name) {
  return {QString::fromStdString("‘" + name + "’还原失败，错误代码22"), BoxStyle::ErrorIcon};
}

// Makes every later insert into `table` fail, as a damaged file would.
void RefuseInserts(Database& database, const std::string& table) {
  ASSERT_TRUE(database
                  .Execute("CREATE TRIGGER refuse_insert BEFORE INSERT ON " + table +
                           " BEGIN SELECT RAISE(ABORT, 'refused'); END")
                  .ok);
}

bool PhotosExist(const PersonnelRecord& person) {
  for (const FormField& photo : kRecycledRecordPhotos) {
    if (!std::filesystem::is_regular_file(person[photo.column])) return false;
  }
  return true;
}

class RecycleBinOperationsTest : public RecycleBinFixture {
 protected:
  // Bin rows 1 "甲" (with photos) and 2 "乙"; the list shows 乙 above 甲.
  void SeedBin() {
    first = WithPhotos(MakePerson("甲"));
    AddToBin(first, "2026-03-01");
    AddToBin(MakePerson("乙"), "2026-03-02");
  }

  PersonnelRecord first;
};

TEST_F(RecycleBinOperationsTest, RestorePutsTheShownRecordBackWithItsPhotosAndLogsIt) {
  AddPersons({MakePerson("张"), MakePerson("王"), MakePerson("李")});
  SeedBin();
  MainWindow& window = SignIn();
  // The card shows the person chosen in the main window after the restore.
  QAbstractItemView& persons = MainList(window, "personList");
  persons.setCurrentIndex(persons.model()->index(0, 1));
  ASSERT_EQ(TextOf(window, "cardNameBox"), "");
  RecycleBinWindow& bin = OpenRecycleBin();
  ChooseRow(bin, 1);
  // Typed corrections are restored, a quote included.
  Type(bin, "年龄_编辑框", "31岁");
  Type(bin, "联系人_编辑框", "O'Neil");
  Type(bin, "编辑框32", "培训\n两年");
  dialogs.ExpectBox();

  Choose(bin, "restoreRecycledAction");

  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{Restored("甲")});
  PersonnelRecord restored = first;
  restored[PersonColumn::Age] = "31岁";
  restored[PersonColumn::ContactPerson] = "O'Neil";
  restored[PersonColumn::TrainingHistory] = "培训\n两年";
  const Tables tables = ReadTables();
  ASSERT_EQ(tables.persons.size(), 4u);
  // A new 编号 of the persons' own, not the bin's; stored time, operator, IP and the
  // three photo paths as the bin held them.
  EXPECT_EQ(tables.persons[3], PersonRow("4", restored));
  ASSERT_EQ(tables.recycleBin.size(), 1u);
  EXPECT_EQ(tables.recycleBin[0].at("人事名"), "乙");
  EXPECT_EQ(tables.log, std::vector<Row>{LogRow("1", "历史还原", "admin", kFreshIp, "甲")});

  EXPECT_EQ(ListColumn(RecycleList(bin), 1), std::vector<std::string>{"乙"});
  EXPECT_EQ(ListColumn(persons, 1), (std::vector<std::string>{"张", "王", "李", "甲"}));
  EXPECT_EQ(ListColumn(MainList(window, "logList"), 1), std::vector<std::string>{"历史还原"});
  EXPECT_EQ(TextOf(window, "cardNameBox"), "张");
  // The detail area still shows the restored record.
  EXPECT_EQ(TextOf(bin, "人事名_编辑框"), "甲");
  EXPECT_TRUE(PhotosExist(first));
}

// What takes the shown record out of the bin before "还原选项" is chosen.
struct TakenAway {
  const char* how;
  std::function<void(ScriptedDialogs&, RecycleBinWindow&, Database&)> takeAway;
};

void PrintTo(const TakenAway& taken, std::ostream* out) { *out << taken.how; }

class RestoreGoneRecordTest : public RecycleBinOperationsTest,
                              public ::testing::WithParamInterface<TakenAway> {};

// The detail area still shows a record that is no longer in the bin: restoring it again
// would give the person twice, so nothing is written.
TEST_P(RestoreGoneRecordTest, ShowsCode22AndWritesNothing) {
  SeedBin();
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  ChooseRow(bin, 1);
  GetParam().takeAway(dialogs, bin, SecondConnection());
  ASSERT_EQ(TextOf(bin, "人事名_编辑框"), "甲");
  const Tables before = ReadTables();
  dialogs.ClearBoxes();
  dialogs.ExpectBox();

  Choose(bin, "restoreRecycledAction");

  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{RestoreFailed("甲")});
  EXPECT_EQ(ReadTables(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreGoneRecordTest,
    ::testing::Values(TakenAway{"RestoredAlready",
                                [](ScriptedDialogs& dialogs, RecycleBinWindow& bin, Database&) {
                                  dialogs.ExpectBox();
                                  ASSERT_TRUE(ChooseMenuItem(bin, "restoreRecycledAction"));
                                }},
                      TakenAway{"Purged",
                                [](ScriptedDialogs& dialogs, RecycleBinWindow& bin, Database&) {
                                  dialogs.ExpectBox(BoxAnswer::Yes);
                                  dialogs.ExpectBox();
                                  ASSERT_TRUE(ChooseMenuItem(bin, "purgeRecycledAction"));
                                }},
                      TakenAway{"DeletedByAnotherProgram",
                                [](ScriptedDialogs&, RecycleBinWindow&, Database& other) {
                                  ASSERT_TRUE(
                                      other.Execute("DELETE FROM 回收站 WHERE 编号 = 1").ok);
                                }}),
    [](const auto& info) { return std::string(info.param.how); });

// A window opened afresh shows no record, even when one was shown before it was closed.
TEST_F(RecycleBinOperationsTest, RestoreWithNoRecordShownWritesNothing) {
  SeedBin();
  SignIn();
  RecycleBinWindow& earlier = OpenRecycleBin();
  ChooseRow(earlier, 1);
  earlier.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(ChooseSideMenuItem(*main, 4, 0));
  RecycleBinWindow* bin = ShownWindow<RecycleBinWindow>();
  ASSERT_NE(bin, nullptr);
  const Tables before = ReadTables();
  dialogs.ExpectBox();

  Choose(*bin, "restoreRecycledAction");

  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{RestoreFailed("")});
  EXPECT_EQ(ReadTables(), before);
  EXPECT_EQ(ListColumn(RecycleList(*bin), 1), (std::vector<std::string>{"乙", "甲"}));
}

// A restore whose insert or log entry the database refuses leaves the record in the bin
// and writes nothing at all.
TEST_F(RecycleBinOperationsTest, RestoreThatTheDatabaseRefusesWritesNothing) {
  const std::pair<const char*, std::function<void(RecycleBinWindow&)>> refusals[] = {
      {"a value longer than its column",
       [](RecycleBinWindow& bin) { Type(bin, "联系电话_编辑框", QString(51, u'1')); }},
      {"a log that takes no entry",
       [this](RecycleBinWindow&) { RefuseInserts(SecondConnection(), "操作记录"); }},
  };
  SeedBin();
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  for (const auto& [why, refuse] : refusals) {
    SCOPED_TRACE(why);
    ChooseRow(bin, 0);
    ChooseRow(bin, 1);
    refuse(bin);
    const Tables before = ReadTables();
    dialogs.ClearBoxes();
    dialogs.ExpectBox();

    Choose(bin, "restoreRecycledAction");

    EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{RestoreFailed("甲")});
    EXPECT_EQ(ReadTables(), before);
    EXPECT_EQ(ListColumn(RecycleList(bin), 1), (std::vector<std::string>{"乙", "甲"}));
  }
}

TEST_F(RecycleBinOperationsTest, PurgeDeletesTheCurrentRowAndLogsItsName) {
  SeedBin();
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  ChooseRow(bin, 1);
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();

  Choose(bin, "purgeRecycledAction");

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kAskPurge, kPurged}));
  const Tables tables = ReadTables();
  EXPECT_TRUE(tables.persons.empty());
  ASSERT_EQ(tables.recycleBin.size(), 1u);
  EXPECT_EQ(tables.recycleBin[0].at("人事名"), "乙");
  // The purge logs the address taken when the login window started.
  EXPECT_EQ(tables.log, std::vector<Row>{LogRow("1", "历史清除", "admin", kLoginIp, "甲")});
  EXPECT_EQ(ListColumn(RecycleList(bin), 1), std::vector<std::string>{"乙"});
  EXPECT_EQ(TextOf(bin, "人事名_编辑框"), "甲");
  EXPECT_TRUE(PhotosExist(first));
}

// What stands before "清除选项" is chosen and how the question is answered.
struct PurgeRefusal {
  const char* how;
  std::function<void(RecycleBinWindow&, Database&)> prepare;
  BoxAnswer answer;
  std::vector<Box> boxes;
};

void PrintTo(const PurgeRefusal& refusal, std::ostream* out) { *out << refusal.how; }

class PurgeRefusalTest : public RecycleBinOperationsTest,
                         public ::testing::WithParamInterface<PurgeRefusal> {
 public:
  static void ChooseFirst(RecycleBinWindow& bin, Database&) { ChooseRow(bin, 1); }
};

TEST_P(PurgeRefusalTest, ChangesNothing) {
  SeedBin();
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  GetParam().prepare(bin, SecondConnection());
  const Tables before = ReadTables();
  const std::vector<std::string> listed = ListColumn(RecycleList(bin), 1);
  dialogs.ExpectBox(GetParam().answer);
  if (GetParam().boxes.size() > 1) dialogs.ExpectBox();

  Choose(bin, "purgeRecycledAction");

  EXPECT_EQ(dialogs.Boxes(), GetParam().boxes);
  EXPECT_EQ(ReadTables(), before);
  EXPECT_EQ(ListColumn(RecycleList(bin), 1), listed);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PurgeRefusalTest,
    ::testing::Values(
        PurgeRefusal{"AnsweredNo", PurgeRefusalTest::ChooseFirst, BoxAnswer::No, {kAskPurge}},
        PurgeRefusal{"NoCurrentRowAfterARefresh",
                     [](RecycleBinWindow& bin, Database&) {
                       RecycleBinFixture::ChooseRow(bin, 1);
                       Click(bin, "按钮1");
                     },
                     BoxAnswer::Yes,
                     {kAskPurge, kPurgeFailed}},
        PurgeRefusal{"RowDeletedByAnotherProgram",
                     [](RecycleBinWindow& bin, Database& other) {
                       RecycleBinFixture::ChooseRow(bin, 1);
                       ASSERT_TRUE(other.Execute("DELETE FROM 回收站 WHERE 编号 = 1").ok);
                     },
                     BoxAnswer::Yes,
                     {kAskPurge, kPurgeFailed}}),
    [](const auto& info) { return std::string(info.param.how); });

// The detail area can show another record than the current row, when the row's record
// could not be loaded at the moment it was chosen: the purge logs the row it deletes.
TEST_F(RecycleBinOperationsTest, PurgeLogsTheNameOfTheRowItDeletes) {
  SeedBin();
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  ChooseRow(bin, 1);
  // Another program takes row 2 away and puts it back while it is chosen.
  ASSERT_TRUE(SecondConnection().Execute("UPDATE 回收站 SET 编号 = 99 WHERE 编号 = 2").ok);
  ChooseRow(bin, 0);
  ASSERT_TRUE(SecondConnection().Execute("UPDATE 回收站 SET 编号 = 2 WHERE 编号 = 99").ok);
  ASSERT_EQ(TextOf(bin, "人事名_编辑框"), "甲");
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();

  Choose(bin, "purgeRecycledAction");

  const Tables tables = ReadTables();
  ASSERT_EQ(tables.recycleBin.size(), 1u);
  EXPECT_EQ(tables.recycleBin[0].at("人事名"), "甲");
  EXPECT_EQ(tables.log, std::vector<Row>{LogRow("1", "历史清除", "admin", kLoginIp, "乙")});
}

class EmptyBinTest : public RecycleBinOperationsTest, public ::testing::WithParamInterface<bool> {};

// An empty bin is emptied as well: one entry either way.
TEST_P(EmptyBinTest, DeletesEveryRowAndLogsOneEntry) {
  const bool full = GetParam();
  if (full) SeedBin();
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  if (full) ChooseRow(bin, 1);
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();

  Choose(bin, "emptyRecycleBinAction");

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kAskEmpty, kEmptied}));
  const Tables tables = ReadTables();
  EXPECT_TRUE(tables.recycleBin.empty());
  EXPECT_EQ(tables.log,
            std::vector<Row>{LogRow("1", "清空回收站", "admin", kFreshIp, "回收站清空")});
  EXPECT_EQ(RecycleList(bin).model()->rowCount(), 0);
  EXPECT_EQ(ListColumn(MainList(*main, "logList"), 4), std::vector<std::string>{"回收站清空"});
  if (full) {
    EXPECT_TRUE(PhotosExist(first));
    EXPECT_EQ(TextOf(bin, "人事名_编辑框"), "甲");
  }
}

INSTANTIATE_TEST_SUITE_P(FullAndEmpty, EmptyBinTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Full" : "Empty"; });

TEST_F(RecycleBinOperationsTest, EmptyingAnsweredNoOrRefusedByTheDatabaseChangesNothing) {
  SeedBin();
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  const Tables before = ReadTables();
  dialogs.ExpectBox(BoxAnswer::No);
  Choose(bin, "emptyRecycleBinAction");
  EXPECT_EQ(dialogs.Boxes(), std::vector<Box>{kAskEmpty});
  EXPECT_EQ(ReadTables(), before);

  ASSERT_TRUE(SecondConnection()
                  .Execute("CREATE TRIGGER keep_bin BEFORE DELETE ON 回收站 "
                           "BEGIN SELECT RAISE(ABORT, 'kept'); END")
                  .ok);
  dialogs.ClearBoxes();
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();
  Choose(bin, "emptyRecycleBinAction");
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kAskEmpty, kEmptyFailed}));
  EXPECT_EQ(ReadTables(), before);
  EXPECT_EQ(ListColumn(RecycleList(bin), 1), (std::vector<std::string>{"乙", "甲"}));
}

// An entry that cannot be written keeps the bin as it was: the emptying fails with code 20,
// as a refused delete does, and the recycle list keeps its rows.
TEST_F(RecycleBinOperationsTest, EmptyingWhoseLogEntryFailsKeepsTheBinAndShowsCode20) {
  SeedBin();
  SignIn();
  RecycleBinWindow& bin = OpenRecycleBin();
  ASSERT_TRUE(
      SecondConnection()
          .Execute("INSERT INTO 操作记录 (操作方式, 被操作资料) VALUES ('档案添加', '他处')")
          .ok);
  RefuseInserts(SecondConnection(), "操作记录");
  const Tables before = ReadTables();
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();

  Choose(bin, "emptyRecycleBinAction");

  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{kAskEmpty, kEmptyFailed}));
  EXPECT_EQ(ReadTables(), before);
  EXPECT_EQ(ListColumn(RecycleList(bin), 1), (std::vector<std::string>{"乙", "甲"}));
}

// Recycled from the main window and restored from the bin, a person comes back with every
// column and with photos that the record card shows.
TEST_F(RecycleBinOperationsTest, RecycleThenRestoreGivesBackThePerson) {
  const PersonnelRecord person = WithPhotos(MakePerson("周"));
  AddPersons({MakePerson("吴"), person});
  MainWindow& window = SignIn();
  QAbstractItemView& persons = MainList(window, "personList");
  persons.setCurrentIndex(persons.model()->index(1, 1));
  dialogs.ExpectBox(BoxAnswer::Yes);
  dialogs.ExpectBox();
  ASSERT_TRUE(ChooseMenuItem(window, "recycleRecordAction"));
  ASSERT_EQ(ListColumn(persons, 1), std::vector<std::string>{"吴"});

  ASSERT_TRUE(ChooseSideMenuItem(window, 4, 0));
  RecycleBinWindow* bin = ShownWindow<RecycleBinWindow>();
  ASSERT_NE(bin, nullptr);
  ChooseRow(*bin, 0);
  dialogs.ExpectBox();
  Choose(*bin, "restoreRecycledAction");

  const Tables tables = ReadTables();
  ASSERT_EQ(tables.persons.size(), 2u);
  EXPECT_EQ(tables.persons[1], PersonRow("3", person));
  EXPECT_TRUE(tables.recycleBin.empty());
  ASSERT_EQ(ListColumn(persons, 1), (std::vector<std::string>{"吴", "周"}));
  persons.setCurrentIndex(persons.model()->index(1, 1));
  ASSERT_TRUE(ChooseMenuItem(window, "showFullRecordAction"));
  EXPECT_EQ(TextOf(window, "cardNameBox"), "周");
  for (const char* photo : {"cardHeadPhoto", "cardIdFrontPhoto", "cardIdBackPhoto"}) {
    EXPECT_TRUE(ShowsPicture(window, photo)) << photo;
  }
}

}  // namespace
