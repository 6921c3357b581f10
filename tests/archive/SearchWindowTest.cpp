/*
 * Drives the search window that the main window's menu and side menu bring up, and judges every
 * search by the names column of the main window's person list, since the search window lists
 * nothing itself. Tests cover the window's layout and seven field items, which item searches which
 * column, how opening and closing empty and refill the person list, a search on every keystroke
 * with quotes and wildcards taken as the text holds them, and that every entry reuses one window
 * and writes its preset field, if it has one.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "archive/MainWindowFixture.h"
#include "archive/SearchWindow.h"

namespace {

using Names = std::vector<std::string>;

class SearchWindowTest : public MainWindowFixture {
 protected:
  // Column 1 of the person list holds the names; every search here is checked against it.
  static Names ListedNames(const MainWindow& window) { return ListColumn(PersonList(window), 1); }

  // The search window that the menu item `action` brings up.
  static SearchWindow& OpenFromMenu(const MainWindow& window, const char* action) {
    // EXPECT rather than ASSERT, because ASSERT cannot return from a function that returns a
    // reference; the throw ends the test when no window is shown.
    EXPECT_TRUE(ChooseMenuItem(window, action)) << action;
    SearchWindow* search = ShownWindow<SearchWindow>();
    if (!search) throw std::runtime_error("no search window");
    return *search;
  }

  // The field is set before the text, because choosing a field alone runs no search; typing into
  // 编辑框1 does.
  static void Search(const SearchWindow& search, const char* field, const std::string& text) {
    Type(search, "searchFieldCombo", QString::fromUtf8(field));
    Type(search, "编辑框1", QString::fromStdString(text));
  }
};

TEST_F(SearchWindowTest, OpensAsASmallWindowWithSevenFieldsAndNoneChosen) {
  auto window = OpenWindow();
  SearchWindow& search = OpenFromMenu(*window, "moreSearchAction");
  EXPECT_EQ(search.windowTitle(), "档案查询");
  EXPECT_EQ(search.size(), QSize(547, 65));
  EXPECT_FALSE(search.isModal());
  // Places are relative to the search window, as x, y, width, height.
  const std::pair<const char*, QRect> places[] = {
      {"标签1", {16, 8, 80, 24}},
      {"编辑框1", {104, 8, 128, 20}},
      {"标签2", {264, 8, 80, 24}},
      {"searchFieldCombo", {360, 6, 120, 22}},
  };
  for (const auto& [control, place] : places) {
    EXPECT_EQ(Control<QWidget>(search, control).geometry(), place) << control;
  }
  EXPECT_EQ(TextOf(search, "标签1"), "查找内容：");
  EXPECT_EQ(TextOf(search, "标签2"), "查找类型：");
  auto& fields = Control<QComboBox>(search, "searchFieldCombo");
  QStringList items;
  for (int i = 0; i < fields.count(); ++i) items << fields.itemText(i);
  // Unlike the quick-search combo, this one also offers 职位 and 身份证, and has no 身份 item.
  EXPECT_EQ(items, (QStringList{"人事名", "性别", "职位", "所属部门", "身份证", "地址", "操作人"}));
  EXPECT_EQ(fields.currentText(), "");
  EXPECT_EQ(TextOf(search, "编辑框1"), "");
}

// Each person's columns hold "<name>·<column>", so a text names one person in one column.
TEST_F(SearchWindowTest, SearchesTheColumnOfTheChosenField) {
  struct FieldCase {
    const char* field;
    std::string text;
    Names found;
  };
  // 职位 finds text ending in "·身份", so an item's label need not be the name of its column; the last
  // three cases show that 身份 itself finds nothing.
  const FieldCase cases[] = {
      {"人事名", "乙", {"乙"}},
      {"性别", "乙·性别", {"乙"}},
      {"职位", "乙·身份", {"乙"}},
      {"所属部门", "乙·所属部门", {"乙"}},
      {"身份证", "乙·身份证", {"乙"}},
      {"地址", "乙·地址", {"乙"}},
      {"操作人", "乙·操作人", {"乙"}},
      {"职位", "乙·地址", {}},
      // The column's own name is no item; neither is any other text, nor none.
      {"身份", "乙·身份", {}},
      {"操作IP", "乙·操作IP", {}},
      {"", "乙", {}},
  };
  AddToDatabase({MakePerson("甲"), MakePerson("乙"), MakePerson("丙")});
  auto window = OpenWindow();
  SearchWindow& search = OpenFromMenu(*window, "moreSearchAction");
  for (const FieldCase& field : cases) {
    SCOPED_TRACE(std::string(field.field) + " / " + field.text);
    // Emptying the box first makes each case's text a change, even where two cases search the same
    // text.
    Type(search, "编辑框1", "");
    Search(search, field.field, field.text);
    EXPECT_EQ(ListedNames(*window), field.found);
  }
}

TEST_F(SearchWindowTest, EmptiesThePersonListWhenItOpensAndRefillsItWhenItCloses) {
  AddToDatabase({MakePerson("甲"), MakePerson("乙"), MakePerson("丙")}, {MakeLogEntry("一")});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  ASSERT_EQ(ListedNames(*window), (Names{"甲", "乙", "丙"}));

  SearchWindow& search = OpenFromMenu(*window, "searchByNameAction");
  // Opening empties the list before any text is typed.
  EXPECT_EQ(ListedNames(*window), Names{});
  // Choosing a field alone runs no search.
  Type(search, "searchFieldCombo", "性别");
  EXPECT_EQ(ListedNames(*window), Names{});

  // An empty text matches every row: the whole table, bottom-up.
  Type(search, "编辑框1", "x");
  Type(search, "编辑框1", "");
  EXPECT_EQ(ListedNames(*window), (Names{"丙", "乙", "甲"}));

  // A log entry written meanwhile shows after the refill of the closing.
  database.AddLogEntry(MakeLogEntry("二"));
  search.close();
  EXPECT_EQ(ShownWindow<SearchWindow>(), nullptr);
  EXPECT_EQ(ListedNames(*window), (Names{"甲", "乙", "丙"}));
  EXPECT_EQ(ListColumn(LogList(*window), 4), (Names{"一", "二"}));

  // Opened again, it empties the list again although the last search found rows.
  Search(OpenFromMenu(*window, "moreSearchAction"), "人事名", "乙");
  ASSERT_EQ(ListedNames(*window), Names{"乙"});
  ShownWindow<SearchWindow>()->close();
  OpenFromMenu(*window, "moreSearchAction");
  EXPECT_EQ(ListedNames(*window), Names{});
}

TEST_F(SearchWindowTest, EveryKeystrokeSearchesAgainWithQuotesAndWildcardsInTheText) {
  AddToDatabase({MakePerson("ab"), MakePerson("b'c"), MakePerson("ac"), MakePerson("a%b")});
  auto window = OpenWindow();
  SearchWindow& search = OpenFromMenu(*window, "searchByNameAction");
  auto& text = Control<QLineEdit>(search, "编辑框1");

  QTest::keyClick(&text, Qt::Key_A);
  // The three names holding "a" are listed in reverse order of insertion.
  EXPECT_EQ(ListedNames(*window), (Names{"a%b", "ac", "ab"}));
  QTest::keyClick(&text, Qt::Key_B);
  EXPECT_EQ(ListedNames(*window), (Names{"ab"}));

  // "_c" finds "ac" and also "b'c", whose "'c" fits any one character before c; "%%" finds every
  // row.
  const std::pair<const char*, Names> patterns[] = {
      {"'", {"b'c"}},
      {"b'", {"b'c"}},
      {"a%", {"a%b", "ac", "ab"}},  // "%" stands for any text
      {"_c", {"ac", "b'c"}},        // "_" for any one character
      {"%%", {"a%b", "ac", "b'c", "ab"}},
  };
  for (const auto& [pattern, found] : patterns) {
    Type(search, "编辑框1", pattern);
    EXPECT_EQ(ListedNames(*window), found) << pattern;
  }
}

// One way to bring up the search window, with the field text it presets.
struct Entry {
  const char* what;
  std::function<bool(const MainWindow&)> choose;
  const char* field;  // what the entry writes into the field combo; null: nothing
};

// Lets gtest print a parameter by its name alone instead of its bytes.
void PrintTo(const Entry& entry, std::ostream* out) { *out << entry.what; }

class SearchWindowEntryTest : public SearchWindowTest,
                              public ::testing::WithParamInterface<Entry> {};

auto MenuItem(const char* action) {
  return [action](const MainWindow& window) { return ChooseMenuItem(window, action); };
}
// Items of the side menu's third group, counted from 0.
auto SideMenuItem(int item) {
  return [item](const MainWindow& window) { return ChooseSideMenuItem(window, 2, item); };
}

// Every entry opens the one window, also when it is open already; the presets write
// their field text into it either way.
TEST_P(SearchWindowEntryTest, OpensTheOneWindowWithTheEntrysField) {
  auto window = OpenWindow();
  ASSERT_TRUE(GetParam().choose(*window));
  SearchWindow* search = ShownWindow<SearchWindow>();
  ASSERT_NE(search, nullptr);
  auto& fields = Control<QComboBox>(*search, "searchFieldCombo");
  EXPECT_EQ(fields.currentText(), GetParam().field ? GetParam().field : "");

  // Another field is chosen, so that choosing the entry again shows whether it writes its preset.
  Type(*search, "searchFieldCombo", "地址");
  ASSERT_TRUE(GetParam().choose(*window));
  EXPECT_EQ(ShownWindow<SearchWindow>(), search);
  // One child of the main window: the second choice made no new window.
  EXPECT_EQ(window->findChildren<SearchWindow*>().size(), 1);
  EXPECT_EQ(fields.currentText(), GetParam().field ? GetParam().field : "地址");
}

// Five menu actions and four side-menu items; each test takes the entry's name as its own.
INSTANTIATE_TEST_SUITE_P(
    , SearchWindowEntryTest,
    ::testing::Values(Entry{"RecordSearchMenu", MenuItem("recordSearchAction"), nullptr},
                      Entry{"IdNumberMenu", MenuItem("searchByIdNumberAction"), "身份证"},
                      Entry{"NameMenu", MenuItem("searchByNameAction"), "人事名"},
                      Entry{"GenderMenu", MenuItem("searchByGenderAction"), "性别"},
                      Entry{"MoreMenu", MenuItem("moreSearchAction"), nullptr},
                      Entry{"IdNumberSideMenu", SideMenuItem(0), "身份证"},
                      Entry{"NameSideMenu", SideMenuItem(1), "人事名"},
                      Entry{"GenderSideMenu", SideMenuItem(2), "性别"},
                      Entry{"MoreSideMenu", SideMenuItem(3), nullptr}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
