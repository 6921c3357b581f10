#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "archive/MainWindowFixture.h"

namespace {

using Names = std::vector<std::string>;

class QuickSearchTest : public MainWindowFixture {
 protected:
  static QComboBox& Fields(const MainWindow& window) { return *Find<QComboBox>(window, "组合框1"); }
  static Names ListedNames(const MainWindow& window) { return ListColumn(PersonList(window), 1); }
  static Names ListedSubjects(const MainWindow& window) { return ListColumn(LogList(window), 4); }
  static void Search(const MainWindow& window, const char* field, const std::string& text) {
    Type(window, "组合框1", QString::fromUtf8(field));
    Type(window, "编辑框13", QString::fromStdString(text));
  }
};

// ---------------------------------------------------------------- the fields

// Each person's columns hold "<name>·<column>", so a text names one person in one column.
TEST_F(QuickSearchTest, SearchesTheChosenColumnOnly) {
  struct FieldCase {
    const char* field;  // the text in the field combo
    std::string text;   // the text searched
    Names found;        // the names listed, top-down
  };
  const FieldCase cases[] = {
      {"人事名", "乙", {"乙"}},
      {"性别", "乙·性别", {"乙"}},
      {"身份", "乙·身份", {"乙"}},
      {"所属部门", "乙·所属部门", {"乙"}},
      {"地址", "乙·地址", {"乙"}},
      {"操作人", "乙·操作人", {"乙"}},
      // Another column's text is not found in this one.
      {"地址", "乙·所属部门", {}},
      // A column that is not offered, a header, a text that is no field, and no field at
      // all find nothing.
      {"身份证", "乙·身份证", {}},
      {"职位", "乙·身份", {}},
      {"人事名 ", "乙", {}},
      {"人事名 like '%' or 人事名", "乙", {}},
      {"", "乙", {}},
  };
  AddToDatabase({MakePerson("甲"), MakePerson("乙"), MakePerson("丙")});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  for (const FieldCase& search : cases) {
    SCOPED_TRACE(std::string(search.field) + " / " + search.text);
    Type(*window, "编辑框13", "");
    Search(*window, search.field, search.text);
    EXPECT_EQ(ListedNames(*window), search.found);
  }
}

TEST_F(QuickSearchTest, TypingBeforeAFieldIsChosenEmptiesTheList) {
  AddToDatabase({MakePerson("甲")});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  EXPECT_EQ(Fields(*window).currentText(), "");
  Type(*window, "编辑框13", "甲");
  EXPECT_EQ(ListedNames(*window), Names{});
}

TEST_F(QuickSearchTest, TypingBeforeAListIsChosenDoesNothing) {
  AddToDatabase({MakePerson("甲")}, {MakeLogEntry("甲")});
  auto window = OpenWindow();
  EXPECT_EQ(Fields(*window).count(), 0);
  Type(*window, "编辑框13", "乙");
  EXPECT_EQ(ListedNames(*window), Names{"甲"});
  EXPECT_EQ(ListedSubjects(*window), Names{"甲"});
}

// ---------------------------------------------------------------- order and patterns

TEST_F(QuickSearchTest, ShowsTheMatchesBottomUpAgainstAFullRefill) {
  PersonnelRecord a = MakePerson("a"), b = MakePerson("b"), c = MakePerson("c"),
                  d = MakePerson("d");
  a[PersonColumn::Sex] = "男";
  b[PersonColumn::Sex] = "女";
  c[PersonColumn::Sex] = "男";
  d[PersonColumn::Sex] = "男";
  AddToDatabase({a, b, c, d});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  EXPECT_EQ(ListedNames(*window), (Names{"a", "b", "c", "d"}));

  Search(*window, "性别", "男");
  EXPECT_EQ(ListedNames(*window), (Names{"d", "c", "a"}));

  // An empty text matches every row: the whole table, bottom-up.
  Type(*window, "编辑框13", "");
  EXPECT_EQ(ListedNames(*window), (Names{"d", "c", "b", "a"}));
  EXPECT_EQ(ListColumn(PersonList(*window), 0), (Names{"4", "3", "2", "1"}));

  // A refill shows every row top-down again, although the database did not change.
  ASSERT_TRUE(ChooseMenuItem(*window, "refreshRecordsAction"));
  EXPECT_EQ(ListedNames(*window), (Names{"a", "b", "c", "d"}));
}

struct PatternCase {
  const char* what;
  std::string text;
  Names found;
};

void PrintTo(const PatternCase& pattern, std::ostream* out) { *out << pattern.what; }

class QuickSearchPatternTest : public QuickSearchTest,
                               public ::testing::WithParamInterface<PatternCase> {};

TEST_P(QuickSearchPatternTest, SearchesForTheTextAnywhereInTheColumn) {
  AddToDatabase({MakePerson("O'Neil"), MakePerson("a_b"), MakePerson("axb"), MakePerson("50%"),
                 MakePerson("AXB")});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  Search(*window, "人事名", GetParam().text);
  EXPECT_EQ(ListedNames(*window), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    , QuickSearchPatternTest,
    ::testing::Values(PatternCase{"Quote", "'", {"O'Neil"}},
                      PatternCase{"QuotedStatement", "' OR '1'='1", {}},
                      // "_" stands for any one character and "%" for any text.
                      PatternCase{"Underscore", "a_b", {"AXB", "axb", "a_b"}},
                      PatternCase{"Percent", "5%", {"50%"}},
                      PatternCase{"OnlyPercent", "%", {"AXB", "50%", "axb", "a_b", "O'Neil"}},
                      PatternCase{"Middle", "Ne", {"O'Neil"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(QuickSearchTest, EveryKeystrokeSearchesAgain) {
  AddToDatabase({MakePerson("ab"), MakePerson("b"), MakePerson("ac")});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  Type(*window, "组合框1", "人事名");
  QLineEdit& text = *Find<QLineEdit>(*window, "编辑框13");
  QTest::keyClick(&text, Qt::Key_A);
  EXPECT_EQ(ListedNames(*window), (Names{"ac", "ab"}));
  QTest::keyClick(&text, Qt::Key_B);
  EXPECT_EQ(ListedNames(*window), (Names{"ab"}));
  QTest::keyClick(&text, Qt::Key_Backspace);
  EXPECT_EQ(ListedNames(*window), (Names{"ac", "ab"}));
}

// A keystroke that adds to the text looks only among the rows the list shows: it must
// list exactly what a search of the whole table lists, with '%', '_' and the case of
// ASCII letters in the texts.
TEST_F(QuickSearchTest, TypingOnFindsWhatASearchOfTheWholeTableFinds) {
  struct TypingCase {
    std::vector<std::string> keystrokes;  // the box's text after each
    Names found;                          // the names listed after the last, top-down
  };
  const TypingCase cases[] = {
      {{"a", "ab", "abc"}, {"xabcx", "ABC", "abc"}},
      {{"a", "a_", "a_c"}, {"xabcx", "ABC", "a_c", "abc"}},
      {{"%", "%b", "%bc"}, {"a_bc", "xabcx", "ABC", "a%bc", "abc"}},
      {{"_", "a_"}, {"a_bc", "xabcx", "ABC", "a%bc", "a_c", "abc", "ab"}},
      {{"B", "BC"}, {"a_bc", "xabcx", "ABC", "a%bc", "abc"}},
      {{"c", "bc", "abc"}, {"xabcx", "ABC", "abc"}},
      {{"", "x", "%x"}, {"xabcx"}},
      {{"bc", "a%bc"}, {"a_bc", "xabcx", "ABC", "a%bc", "abc"}},
      // Texts that do not hold the one before search the whole table again.
      {{"abc", "ab", "b"}, {"a_bc", "xabcx", "ABC", "a%bc", "b", "abc", "ab"}},
      {{"a_c", "a_b"}, {"a_bc", "a%bc"}},
  };
  std::vector<PersonnelRecord> persons;
  for (const char* name : {"ab", "abc", "b", "a_c", "a%bc", "ABC", "xabcx", "a_bc"}) {
    persons.push_back(MakePerson(name));
  }
  AddToDatabase(persons);
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  Type(*window, "组合框1", "人事名");
  for (const TypingCase& typing : cases) {
    SCOPED_TRACE(typing.keystrokes.back());
    // A refill shows the whole table: the first keystroke searches all of it.
    ASSERT_TRUE(ChooseMenuItem(*window, "refreshRecordsAction"));
    // Each keystroke after the list has every match of the one before.
    for (const std::string& text : typing.keystrokes) {
      Type(*window, "编辑框13", QString::fromStdString(text));
      ASSERT_TRUE(WaitUntilComplete(*PersonList(*window).model()));
    }
    EXPECT_EQ(ListedNames(*window), typing.found);
  }
}

// Rows written between two keystrokes, by the program or by another one, are found by the
// second: a changed database is searched whole again.
TEST_F(QuickSearchTest, TypingOnAfterTheDatabaseChangedFindsTheNewRows) {
  AddToDatabase({MakePerson("ab"), MakePerson("b")});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  Type(*window, "组合框1", "人事名");
  Type(*window, "编辑框13", "a");
  EXPECT_EQ(ListedNames(*window), Names{"ab"});
  AddToDatabase({MakePerson("xaby")});
  Type(*window, "编辑框13", "ab");
  EXPECT_EQ(ListedNames(*window), (Names{"xaby", "ab"}));
  ASSERT_TRUE(database.InsertPerson(MakePerson("abz")));
  Type(*window, "编辑框13", "abz");
  EXPECT_EQ(ListedNames(*window), Names{"abz"});

  // The log list alike, with an entry of another program.
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 1));
  Type(*window, "编辑框13", "");
  Type(*window, "编辑框13", "q");
  EXPECT_EQ(ListedSubjects(*window), Names{});
  AddToDatabase({}, {MakeLogEntry("qr")});
  Type(*window, "编辑框13", "qr");
  EXPECT_EQ(ListedSubjects(*window), Names{"qr"});
}

// ---------------------------------------------------------------- the two lists

TEST_F(QuickSearchTest, TheLogListIsSearchedByItsSubjectWithTheFieldComboDisabled) {
  AddToDatabase({MakePerson("甲")}, {MakeLogEntry("张三"),
                                     MakeLogEntry("李四"),
                                     MakeLogEntry("张三丰"),
                                     {"档案删除", "张三", "张三", "张三", "张三"}});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 1));
  QComboBox& fields = Fields(*window);
  EXPECT_FALSE(fields.isEnabled());
  EXPECT_EQ(fields.currentText(), "人事名");

  Type(*window, "编辑框13", "三");
  EXPECT_EQ(ListColumn(LogList(*window), 0), (Names{"4", "3", "1"}));
  Type(*window, "编辑框13", "李");
  EXPECT_EQ(ListedSubjects(*window), Names{"李四"});
  // Only the log list is searched while it is on show.
  EXPECT_EQ(ListedNames(*window), Names{"甲"});

  // Switching lists does not search again; a refresh shows every entry again.
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 1));
  EXPECT_EQ(ListedSubjects(*window), Names{"李四"});
  ASSERT_TRUE(ChooseMenuItem(*window, "refreshLogAction"));
  EXPECT_EQ(ListedSubjects(*window), (Names{"张三", "李四", "张三丰", "张三"}));
}

TEST_F(QuickSearchTest, TheFieldComboHoldsTheSixFieldsOnceAndKeepsItsText) {
  auto window = OpenWindow();
  QComboBox& fields = Fields(*window);
  const QStringList six = {"人事名", "性别", "身份", "所属部门", "地址", "操作人"};
  auto items = [&] {
    QStringList texts;
    for (int i = 0; i < fields.count(); ++i) texts << fields.itemText(i);
    return texts;
  };

  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  EXPECT_TRUE(fields.isEnabled());
  EXPECT_EQ(items(), six);
  EXPECT_EQ(fields.currentText(), "");

  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 1));
  EXPECT_FALSE(fields.isEnabled());
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  EXPECT_TRUE(fields.isEnabled());
  EXPECT_EQ(items(), six);
  EXPECT_EQ(fields.currentText(), "人事名");

  fields.setCurrentIndex(3);
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  EXPECT_EQ(items(), six);
  EXPECT_EQ(fields.currentText(), "所属部门");
}

TEST_F(QuickSearchTest, ARefillAfterASearchReadsTheWholeTableAgain) {
  AddToDatabase({MakePerson("甲"), MakePerson("乙")}, {MakeLogEntry("一"), MakeLogEntry("二")});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  Search(*window, "人事名", "乙");
  ASSERT_EQ(ListedNames(*window), Names{"乙"});
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 1));
  Type(*window, "编辑框13", "二");
  ASSERT_EQ(ListedSubjects(*window), Names{"二"});

  // Nothing changed in the database, yet both lists show every row again.
  window->RefillPersonList();
  EXPECT_EQ(ListedNames(*window), (Names{"甲", "乙"}));
  EXPECT_EQ(ListedSubjects(*window), (Names{"一", "二"}));
}

}  // namespace
