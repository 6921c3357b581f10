/*
 * Tests the archive's main window through its fixture: where its controls sit at start and after
 * resizes, how the person and log lists are filled, refilled and coloured from the settings file,
 * what each menu bar and side-menu command does, and how a start on a broken database behaves.
 * Each test opens a fresh window with `OpenWindow`, seeds the database with `AddToDatabase` before
 * that, and queues dialog answers with `dialogs.ExpectBox`. It then reads the boxes shown back
 * from `dialogs.Boxes()`. Most checks are table-driven: constant case arrays feed loops or
 * parameterized suites whose test names come from each case's `what` field.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <functional>
#include <optional>

#include "app/AppSettingsFile.h"
#include "archive/EditRecordWindow.h"
#include "archive/MainWindow.h"
#include "archive/MainWindowFixture.h"
#include "platform/IniFile.h"
#include "platform/Skin.h"
#include "support/Captions.h"
#include "support/QtPrinting.h"

namespace {

using Box = ScriptedDialogs::Box;

// Base of every test here: adds lookups of the tab control and the idle label by object name, and
// a writer for the "date" section of the settings file in the fixture's program folder.
class MainWindowTest : public MainWindowFixture {
 protected:
  static QTabWidget& Tabs(const MainWindow& window) {
    // Page 0 of this tab control is the standard page and page 1 the full page; several tests read
    // `currentIndex()` to tell which page a command chose.
    return *Find<QTabWidget>(window, "modeTabs");
  }
  // Returned as a plain QWidget because the tests only ask whether it is hidden.
  static QWidget& IdleLabel(const MainWindow& window) { return *Find<QLabel>(window, "透明标签1"); }

  void WriteDateIni(const std::string& key, const std::string& value) {
    // ASSERT_TRUE in a void helper returns from the helper only, so the calling test goes on after
    // a failed write and fails later on the values it expected.
    ASSERT_TRUE(WriteIniValue(AppSettingsFile::PathIn(folder.Path()), "date", key, value));
  }
};

// ---------------------------------------------------------------- the frame

struct Place {
  // The object name that `Find` looks the control up by.
  const char* control;
  // Expected `geometry()`, so it is relative to the control's parent, not to the window.
  QRect rect;
};

// Controls that keep their designed place after the window has laid itself out.
const Place kDesignedPlaces[] = {
    {"卷帘式菜单1", {0, 0, 103, 664}},
    {"topBannerPicture", {2, 18, 992, 88}},
    {"rightBannerPicture", {882, 106, 120, 600}},
    {"透明标签1", {298, 282, 376, 152}},
    {"标签2", {3, 21, 991, 653}},
    {"标签43", {2, 23, 992, 24}},
    {"recordCard", {2, 50, 856, 616}},
    {"rightBanner1Picture", {858, 50, 136, 344}},
    {"rightBanner2Picture", {858, 394, 136, 272}},
    {"分组框13", {0, 10, 472, 624}},
    {"分组框3", {469, -1, 388, 624}},
    {"cardHeadPhoto", {152, 15, 142, 136}},
    {"cardIdFrontPhoto", {82, 159, 296, 184}},
    {"cardIdBackPhoto", {82, 348, 298, 184}},
};

TEST_F(MainWindowTest, OpensAtItsPlaceOnTheStandardPageWithBothListsHidden) {
  // The window is checked before it is ever shown, so these are the places it gives its controls
  // on construction.
  auto window = OpenWindow();
  EXPECT_EQ(window->windowTitle(), "Quillary");
  EXPECT_EQ(window->geometry(), QRect(50, 50, 1103, 727));
  QTabWidget& tabs = Tabs(*window);
  ASSERT_EQ(tabs.count(), 2);
  EXPECT_EQ(tabs.tabText(0), "标准模式");
  EXPECT_EQ(tabs.tabText(1), "完整模式");
  EXPECT_EQ(tabs.currentIndex(), 0);
  EXPECT_TRUE(PersonList(*window).isHidden());
  EXPECT_TRUE(LogList(*window).isHidden());
  EXPECT_FALSE(IdleLabel(*window).isHidden());
  // Each rect is compared in its own parent's coordinates, so a control inside a group box is
  // checked against that box, not against the page.
  for (const Place& place : kDesignedPlaces) {
    EXPECT_EQ(Find<QWidget>(*window, place.control)->geometry(), place.rect) << place.control;
  }
  // The spacing inside the caption is part of the expected text and must stay as it is.
  EXPECT_EQ(
      Find<QLabel>(*window, "标签43")->text(),
      "以   下   信   息      ，请   慎  重   处   理   。  工   作   人   员   切   勿   向   不  "
      "相  关   人   员   轻   易   泄   露   资   料");
}

// A page-filling label draws its "X" from its top left, as a Windows label does: not
// across the lists or the record card in the middle of the page.
TEST_F(MainWindowTest, PageFillingLabelsDrawTheirXAtTheTopLeft) {
  auto window = OpenWindow();
  // The window must be shown and exposed, because where a label draws its text is only known after
  // it has been laid out.
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // Each page-filling label is paired with the controls on its page that its text must not cover.
  for (const auto& [label, content] : {std::pair{"标签1", std::vector{"personList", "分组框7"}},
                                       std::pair{"标签2", std::vector{"recordCard"}}}) {
    SCOPED_TRACE(label);
    // The label's own page is brought forward first, so that its geometry and drawn text are
    // current.
    Tabs(*window).setCurrentWidget(Find<QLabel>(*window, label)->parentWidget());
    const QLabel& filler = *Find<QLabel>(*window, label);
    // `DrawnTextRect` is in the label's coordinates; the next two checks keep it within one widest
    // glyph and one line height of the top left corner.
    const QRect drawn = DrawnTextRect(filler);
    const QFontMetrics metrics(filler.font());
    EXPECT_LT(drawn.right(), metrics.maxWidth());
    EXPECT_LT(drawn.bottom(), metrics.height());
    for (const char* control : content) {
      // The drawn rect is moved by the label's position into its parent's coordinates, where the
      // sibling controls' geometry lies.
      EXPECT_FALSE(
          Find<QWidget>(*window, control)->geometry().intersects(drawn.translated(filler.pos())))
          << control;
    }
  }
}

TEST_F(MainWindowTest, StartFillsTheListsLaysOutTheWindowAndTakesTheSessionTime) {
  // Two persons and three log entries, so the checks below can tell both lists apart and see their
  // order.
  AddToDatabase({MakePerson("甲"), MakePerson("乙")},
                {MakeLogEntry("一"), MakeLogEntry("二"), MakeLogEntry("三")});
  auto window = OpenWindow();

  // A good start shows no message box at all.
  EXPECT_TRUE(dialogs.Boxes().empty());
  EXPECT_EQ(ListColumn(PersonList(*window), 1), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(ListColumn(LogList(*window), 4), (std::vector<std::string>{"一", "二", "三"}));
  // Starting takes the session time from the fixture's date; the failure test below checks that a
  // failed start leaves it untouched.
  EXPECT_EQ(session.sessionTime, kSessionDate);

  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QSize client = window->centralWidget()->size();
  // The window's 727 pixels include the menu bar, so the client area is what is left below it.
  EXPECT_EQ(client, QSize(1103, 727 - window->menuBar()->height()));
  // The tab control ends at the client area's right edge; the lists keep their designed
  // tops and width, and end where their page ends.
  EXPECT_EQ(Tabs(*window).size(), QSize(client.width() - 102, client.height()));
  EXPECT_EQ(Find<QLabel>(*window, "标签1")->geometry(), QRect(3, 19, 991, client.height()));
  const int pageHeight = PersonList(*window).parentWidget()->height();
  // The page must be shorter than the list's designed top plus its designed height, so the
  // equality below proves the list was fitted to its page rather than kept at its designed size.
  EXPECT_LT(pageHeight, client.height() - 88 + 147) << "the designed height does not fit";
  EXPECT_EQ(PersonList(*window).geometry(), QRect(0, 147, 882, pageHeight - 147));
  // The log list's designed width, the tab control's less the right banner's, now ends
  // left of that banner.
  const int logWidth = Tabs(*window).width() - 120;
  // At the starting client width of 1103 the tab control is 1001 wide and the log list 881, one
  // pixel less than the person list's 882.
  EXPECT_LE(logWidth, 882);
  EXPECT_EQ(LogList(*window).geometry(), QRect(0, 149, logWidth, pageHeight - 149));
  // The group box sits in the 41 pixels above the person list, which starts at 147.
  EXPECT_EQ(Find<QGroupBox>(*window, "分组框7")->geometry(), QRect(0, 106, 880, 40));
}

// ---------------------------------------------------------------- lists within reach

// A size the operator gives the main window, from the one it had at start.
struct WindowSize {
  // Case name, used for the parameterized test's name and for `PrintTo`.
  const char* what;
  // Takes the window's size at start, so a case can be derived from it (WideAndLow keeps its
  // height less 40).
  QSize (*size)(QSize start);
};

// Found by googletest through argument-dependent lookup, so failures print the case name instead
// of the struct's bytes.
void PrintTo(const WindowSize& size, std::ostream* out) { *out << size.what; }

// Formats a rect as "(x, y, w x h)" for failure messages; for example QRect(0, 147, 882, 400)
// becomes "(0, 147, 882 x 400)".
std::string Describe(const QRect& rect) {
  return QStringLiteral("(%1, %2, %3 x %4)")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height())
      .toStdString();
}

// Each case resizes the started window; these sizes span smaller, larger, narrower and lower than
// the start.
const WindowSize kWindowSizes[] = {
    {"AtStart", [](QSize start) { return start; }},
    // The window keeps the smallest size it allows.
    {"Smallest", [](QSize) { return QSize(1, 1); }},
    {"Larger", [](QSize) { return QSize(1400, 900); }},
    {"NarrowAndTall", [](QSize) { return QSize(820, 1000); }},
    {"WideAndLow", [](QSize start) { return QSize(1300, start.height() - 40); }},
};

// Runs each test once per entry of `kWindowSizes`.
class MainWindowListsInReachTest : public MainWindowTest,
                                   public ::testing::WithParamInterface<WindowSize> {
 protected:
  // Where `widget` lies, in the coordinates of `window`.
  static QRect PlaceIn(const QWidget& window, const QWidget& widget, QRect part) {
    // `mapTo` with QPoint() gives the widget's origin in `window`'s coordinates, and `part`, which
    // is in the widget's own coordinates, is moved by that offset.
    return part.translated(widget.mapTo(&window, QPoint()));
  }
  static QRect PlaceIn(const QWidget& window, const QWidget& widget) {
    // The whole widget: its rect starts at (0, 0) in its own coordinates.
    return PlaceIn(window, widget, widget.rect());
  }

  // Shows the window at the size of the case, with the list of side-menu item 0/`item`.
  void ShowList(MainWindow& window, int item) {
    // The resize happens before the list is chosen, so the list is laid out at the case's size.
    window.resize(GetParam().size(window.size()));
    ASSERT_TRUE(ChooseSideMenuItem(window, 0, item));
    // Lets the layout and model updates that the resize and the menu choice posted run before the
    // test measures.
    QCoreApplication::processEvents();
  }
};

// 43 persons: more rows than either list shows at any of these sizes.
TEST_P(MainWindowListsInReachTest, CtrlEndShowsTheLastPersonWithTheScrollBarOnThePage) {
  std::vector<PersonnelRecord> persons;
  // 43 rows, so the last one has to be scrolled to.
  for (int n = 1; n <= 43; ++n) persons.push_back(MakePerson("人" + std::to_string(n)));
  AddToDatabase(persons);
  auto window = OpenWindow();
  ShowPersonListOnScreen(*window);
  ShowList(*window, 0);
  // The person list is a QTableView, as `ListsHaveTheirColumnsWithTheIdHidden` finds it, so
  // `visualRect` and `verticalScrollBar` can be used on it.
  auto& list = static_cast<QTableView&>(PersonList(*window));
  // Rows are only counted after the wait succeeds.
  ASSERT_TRUE(WaitUntilComplete(*list.model()));
  ASSERT_EQ(list.model()->rowCount(), 43);

  // Focus by a click on a cell, then Ctrl+End, as the operator does.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    list.visualRect(list.model()->index(0, 1)).center());
  // The click must have given the list keyboard focus, or the Ctrl+End below would go elsewhere.
  ASSERT_TRUE(list.hasFocus());
  QTest::keyClick(&list, Qt::Key_End, Qt::ControlModifier);
  const QModelIndex last = list.currentIndex();
  // Row 42 is the 43rd person, counted from zero.
  ASSERT_EQ(last.row(), 42);
  EXPECT_EQ(ListColumn(list, 1).back(), "人43");

  const QRect cell = list.visualRect(last);
  // The whole row band at the last cell's height, across the viewport, in window coordinates: a
  // band clipped by the viewport, the page or the client area would mean the row is out of reach.
  const QRect row = PlaceIn(*window, *list.viewport(),
                            QRect(0, cell.top(), list.viewport()->width(), cell.height()));
  const QRect page = PlaceIn(*window, *list.parentWidget());
  const QRect client = PlaceIn(*window, *window->centralWidget());
  EXPECT_TRUE(PlaceIn(*window, *list.viewport()).contains(row)) << Describe(row);
  EXPECT_TRUE(page.contains(row)) << Describe(row) << " page " << Describe(page);
  EXPECT_TRUE(client.contains(row)) << Describe(row) << " client " << Describe(client);

  const QScrollBar& bar = *list.verticalScrollBar();
  ASSERT_TRUE(bar.isVisible());
  // At its maximum the bar has been scrolled as far down as it goes.
  EXPECT_EQ(bar.value(), bar.maximum());
  EXPECT_TRUE(page.contains(PlaceIn(*window, bar))) << Describe(PlaceIn(*window, bar));
}

// The log list's scroll bar stands clear of the banners: a click on its lower part scrolls.
TEST_P(MainWindowListsInReachTest, TheLogListsScrollBarIsClearOfTheBannersAndTakesAClick) {
  std::vector<OperationLogEntry> entries;
  // 60 entries, enough for the log list to need a scroll bar at every case size.
  for (int n = 1; n <= 60; ++n) entries.push_back(MakeLogEntry("事" + std::to_string(n)));
  AddToDatabase({}, entries);
  auto window = OpenWindow();
  ShowPersonListOnScreen(*window);
  ShowList(*window, 1);
  QAbstractItemView& list = LogList(*window);
  ASSERT_TRUE(WaitUntilComplete(*list.model()));

  const QScrollBar& bar = *list.verticalScrollBar();
  ASSERT_TRUE(bar.isVisible());
  const QRect barPlace = PlaceIn(*window, bar);
  for (const char* banner : {"topBannerPicture", "rightBannerPicture"}) {
    // Overlap would mean a banner covers part of the bar, whatever the bar's own geometry says.
    EXPECT_FALSE(barPlace.intersects(PlaceIn(*window, *Find<QWidget>(*window, banner))))
        << banner << " over " << Describe(barPlace);
  }
  EXPECT_TRUE(PlaceIn(*window, *list.parentWidget()).contains(barPlace));

  // Starts at the top, so any later value above 0 comes from the click.
  ASSERT_EQ(bar.value(), 0);
  const QPoint lowerPart(bar.width() / 2, bar.height() * 3 / 4);
  // The click goes to the top-level window at the bar's place in window coordinates, so it reaches
  // whatever widget is drawn there; a banner over the bar would take the click and the value would
  // stay 0.
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, bar.mapTo(window.get(), lowerPart));
  EXPECT_GT(bar.value(), 0);
}

// Test names get the case name as their suffix.
INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowListsInReachTest, ::testing::ValuesIn(kWindowSizes),
                         [](const auto& info) { return std::string(info.param.what); });

struct BrokenDatabase {
  // Case name for the test and `PrintTo`.
  const char* what;
  // Spoils the database file at the given path before the window opens; an ASSERT inside it
  // returns only from the lambda.
  std::function<void(const std::filesystem::path& file)> breakFile;
};

void PrintTo(const BrokenDatabase& broken, std::ostream* out) { *out << broken.what; }

// Runs the start-failure test once per broken database case.
class MainWindowStartFailureTest : public MainWindowTest,
                                   public ::testing::WithParamInterface<BrokenDatabase> {};

TEST_P(MainWindowStartFailureTest, ReportsOnceAndDoesNothingMore) {
  GetParam().breakFile(DatabaseFile());
  // The list colour is set to 255, red, so the check below can tell whether the failed start still
  // coloured the lists.
  WriteDateIni(AppSettingsFile::kListBackgroundColour, "255");
  // A session time set beforehand, which a failed start must leave as it is.
  session.sessionTime = "2026-03-01";  // taken by an earlier main window of this run
  // One box is queued for the single error message the start is expected to show.
  dialogs.ExpectBox();
  auto window = OpenWindow();

  // Both broken cases expect the same single box, with the error icon.
  EXPECT_EQ(dialogs.Boxes(),
            (std::vector<Box>{{"连接失败,数据库文件不存在，错误代码04", BoxStyle::ErrorIcon}}));
  EXPECT_EQ(PersonList(*window).model()->rowCount(), 0);
  EXPECT_EQ(LogList(*window).model()->rowCount(), 0);
  EXPECT_EQ(session.sessionTime, "2026-03-01");
  // The lists are still laid out; this is the rect the test expects for a start that failed.
  EXPECT_EQ(PersonList(*window).geometry(), QRect(0, 146, 882, 528)) << "laid out";
  // The red list colour from the settings file was not applied.
  EXPECT_NE(PersonList(*window).palette().color(QPalette::Base), QColor(Qt::red)) << "coloured";

  // Later commands work on the failed connection: the lists stay empty.
  window->RefillPersonList();
  // The refill shows no second box and leaves the list empty.
  EXPECT_EQ(PersonList(*window).model()->rowCount(), 0);
  EXPECT_EQ(dialogs.Boxes().size(), 1u);
}

// The empty first argument gives the test names no prefix.
INSTANTIATE_TEST_SUITE_P(
    , MainWindowStartFailureTest,
    ::testing::Values(BrokenDatabase{"Missing",
                                     [](const std::filesystem::path& file) {
                                       // The file no longer exists when the window opens.
                                       ASSERT_TRUE(std::filesystem::remove(file));
                                     }},
                      BrokenDatabase{"AnotherPassword",
                                     [](const std::filesystem::path& file) {
                                       // A database under another password, with one person and
                                       // one log entry, so the window's open with its own password
                                       // must fail rather than show those rows.
                                       ASSERT_TRUE(
                                           PersonnelDatabase::CreateBlank(file, "not-pastek"));
                                       PersonnelDatabase other;
                                       ASSERT_TRUE(other.Open(file, "not-pastek"));
                                       ASSERT_TRUE(other.InsertPerson(MakePerson("甲")));
                                       ASSERT_TRUE(other.AddLogEntry(MakeLogEntry("甲")));
                                     }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(MainWindowTest, ClosingEndsTheProgramAndDeletingDoesNot) {
  // Destroying a shown window without closing it must not end the program: no exit code is
  // recorded.
  auto window = OpenWindow();
  window->show();
  window.reset();
  EXPECT_TRUE(exitCodes.empty());

  window = OpenWindow();
  window->show();
  // Closing it records exit code 0.
  window->close();
  EXPECT_EQ(exitCodes, std::vector<int>{0});
}

// ---------------------------------------------------------------- list colours

struct ColourCase {
  // Case name for the scoped trace.
  const char* what;
  // Color, TextColor and Text as date.ini holds them; nullopt: no date.ini at all.
  std::optional<std::array<const char*, 3>> settings;
  // Expected colours of the list's Base, of the cells' BackgroundRole and of the list's Text, in
  // that order.
  QColor background, textBackground, text;
};

// The settings values hold red in the low byte: 255 is red, 65280 (0xFF00) green and 16711680
// (0xFF0000) blue; 1193046 is 0x123456, so red is 0x56, green 0x34 and blue 0x12. With no settings
// file the test expects black for all three.
const ColourCase kColourCases[] = {
    {"the default settings", std::array{"16777215", "16777215", "0"}, Qt::white, Qt::white,
     Qt::black},
    {"red in the low byte", std::array{"255", "65280", "16711680"}, Qt::red, Qt::green, Qt::blue},
    {"mixed values", std::array{"1193046", "8421504", "3158064"}, QColor(0x56, 0x34, 0x12),
     QColor(0x80, 0x80, 0x80), QColor(0x30, 0x30, 0x30)},
    {"no settings file", std::nullopt, Qt::black, Qt::black, Qt::black},
};

TEST_F(MainWindowTest, BothListsTakeTheirColoursFromTheSettingsFile) {
  AddToDatabase({MakePerson("甲")}, {MakeLogEntry("甲")});
  // The settings file is rewritten before each case and a new window is opened for it, because the
  // colours are only read when a window opens.
  for (const ColourCase& colours : kColourCases) {
    SCOPED_TRACE(colours.what);
    if (colours.settings) {
      WriteDateIni(AppSettingsFile::kListBackgroundColour, (*colours.settings)[0]);
      WriteDateIni(AppSettingsFile::kTextBackgroundColour, (*colours.settings)[1]);
      WriteDateIni(AppSettingsFile::kTextColour, (*colours.settings)[2]);
    } else {
      // The case without settings removes the file written by the earlier cases.
      ASSERT_TRUE(std::filesystem::remove(AppSettingsFile::PathIn(folder.Path())));
    }
    auto window = OpenWindow();
    for (QAbstractItemView* list : {&PersonList(*window), &LogList(*window)}) {
      SCOPED_TRACE(list->objectName().toStdString());
      EXPECT_EQ(list->palette().color(QPalette::Base), colours.background);
      EXPECT_EQ(list->palette().color(QPalette::Text), colours.text);
      // Row 0, column 1 is a visible cell; column 0 holds the hidden id.
      const QVariant cellBackground = list->model()->index(0, 1).data(Qt::BackgroundRole);
      EXPECT_EQ(cellBackground.value<QBrush>().color(), colours.textBackground);
    }
  }
}

// What the operator sees of the colours: the list drawn, with the skin on (the default
// settings) and off.
TEST_F(MainWindowTest, ListsAreDrawnInTheSettingsColoursWithAndWithoutTheSkin) {
  AddToDatabase({MakePerson("甲")}, {MakeLogEntry("甲")});
  // Red list background, green cell background and blue text, in the settings file's low-byte-red
  // order.
  WriteDateIni(AppSettingsFile::kListBackgroundColour, "255");
  WriteDateIni(AppSettingsFile::kTextBackgroundColour, "65280");
  WriteDateIni(AppSettingsFile::kTextColour, "16711680");
  for (const bool skin : {true, false}) {
    SCOPED_TRACE(skin ? "skin on" : "skin off");
    // The skin goes on only in the first round; the style sheet is cleared at the end of each
    // round, so the second round draws without it.
    if (skin) ApplySkin();
    auto window = OpenWindow();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Side menu group 0, item 0 shows the person list and item 1 the log list; each list must be
    // chosen to be drawn.
    for (const auto& [item, list] : {std::pair{0, &PersonList(*window)}, {1, &LogList(*window)}}) {
      SCOPED_TRACE(list->objectName().toStdString());
      ASSERT_TRUE(ChooseSideMenuItem(*window, 0, item));
      const QImage drawn = list->viewport()->grab().toImage();
      const QRect cell = list->visualRect(list->model()->index(0, 1));
      // Three pixels in from the viewport's bottom right corner, below the single row, where only
      // the list's own background is drawn.
      EXPECT_EQ(drawn.pixelColor(drawn.width() - 3, drawn.height() - 3), QColor(Qt::red))
          << "the list's background";
      // Just inside the cell's right edge, where the cell's background shows.
      EXPECT_EQ(drawn.pixelColor(cell.right() - 1, cell.center().y()), QColor(Qt::green))
          << "the cells' background";
      // The glyphs' strokes, smoothed into the green at their edges.
      int textPixels = 0;
      for (int x = cell.left(); x <= cell.right(); ++x) {
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
          const QColor pixel = drawn.pixelColor(x, y);
          // A stroke pixel is counted when it is strongly blue, has little green and has no red;
          // the smoothing at the glyph edges mixes in the green background, so the test does not
          // ask for pure blue.
          textPixels += pixel.blue() > 160 && pixel.green() < 96 && pixel.red() == 0 ? 1 : 0;
        }
      }
      EXPECT_GT(textPixels, 0) << "the text";
    }
    // Resets the application style sheet so the skin does not carry into the next round or the
    // next test.
    qApp->setStyleSheet({});
  }
}

// ---------------------------------------------------------------- the two lists

struct ListColumnSpec {
  // Expected header text.
  const char* header;
  // Expected column width in pixels; for column 0 it is not checked, as that column is hidden.
  int width;
};

TEST_F(MainWindowTest, ListsHaveTheirColumnsWithTheIdHidden) {
  const std::vector<ListColumnSpec> personColumns = {
      {"编号", 0},     {"人事名", 50}, {"性别", 50},      {"职位", 50},   {"所属部门", 60},
      {"身份证", 150}, {"地址", 150},  {"入职时间", 100}, {"操作人", 80}, {"操作IP", 120}};
  const std::vector<ListColumnSpec> logColumns = {{"编号", 0},         {"操作方式", 80},
                                                  {"操作人", 80},      {"操作IP", 85},
                                                  {"被操作资料", 100}, {"被操作时间", 100}};
  auto window = OpenWindow();
  window->show();
  // The window is shown with the person list chosen, so column widths are read from laid-out
  // views.
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  for (const auto& [list, columns] :
       {std::pair{Find<QTableView>(*window, "personList"), personColumns},
        std::pair{Find<QTableView>(*window, "logList"), logColumns}}) {
    SCOPED_TRACE(list->objectName().toStdString());
    // The model must have exactly as many columns as the table of specs, or the loop would miss
    // some or read past the specs.
    ASSERT_EQ(list->model()->columnCount(), int(columns.size()));
    for (int column = 0; column < int(columns.size()); ++column) {
      EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(),
                columns[column].header);
      // Column 0 is skipped here because it is hidden and its width is not part of the layout; the
      // hidden check follows the loop.
      if (column > 0) {
        EXPECT_EQ(list->columnWidth(column), columns[column].width) << column;
      }
    }
    EXPECT_TRUE(list->isColumnHidden(0));
    // Rows as in a list: whole rows chosen one at a time, no grid and no row numbers.
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_FALSE(list->showGrid());
    EXPECT_TRUE(list->verticalHeader()->isHidden());
  }
}

TEST_F(MainWindowTest, ListsShowEveryRowInTableOrderWithEachColumnInItsCell) {
  const PersonnelRecord first = MakePerson("甲");
  // The fields are given in the same order as the log list's visible columns 1 to 5.
  const OperationLogEntry entry{"档案修改", "管理员", "10.9.8.7", "乙", "2026-02-02"};
  AddToDatabase({first, MakePerson("乙")}, {entry});
  auto window = OpenWindow();

  const QAbstractItemModel& persons = *PersonList(*window).model();
  ASSERT_EQ(persons.rowCount(), 2);
  // Column 0 shows the id, "1" for the first person added; the rest are the record's fields in
  // column order.
  const std::vector<std::string> expected = {"1",
                                             first[PersonColumn::Name],
                                             first[PersonColumn::Sex],
                                             first[PersonColumn::Position],
                                             first[PersonColumn::Department],
                                             first[PersonColumn::IdNumber],
                                             first[PersonColumn::Address],
                                             first[PersonColumn::EntryDate],
                                             first[PersonColumn::Operator],
                                             first[PersonColumn::OperatorIp]};
  for (int column = 0; column < 10; ++column) {
    EXPECT_EQ(persons.index(0, column).data().toString().toStdString(), expected[column]);
  }
  // Ids 1 and 2 in the order the rows were added.
  EXPECT_EQ(ListColumn(PersonList(*window), 0), (std::vector<std::string>{"1", "2"}));

  const QAbstractItemModel& log = *LogList(*window).model();
  ASSERT_EQ(log.rowCount(), 1);
  const std::vector<std::string> logCells = {"1",      entry.kind,    entry.user,
                                             entry.ip, entry.subject, entry.time};
  for (int column = 0; column < 6; ++column) {
    EXPECT_EQ(log.index(0, column).data().toString().toStdString(), logCells[column]);
  }
}

TEST_F(MainWindowTest, AnEmptyArchiveStillFillsTheLogList) {
  // No persons at all: the person list stays empty and the log list is still filled.
  AddToDatabase({}, {MakeLogEntry("一"), MakeLogEntry("二")});
  auto window = OpenWindow();
  EXPECT_EQ(PersonList(*window).model()->rowCount(), 0);
  EXPECT_EQ(LogList(*window).model()->rowCount(), 2);
}

TEST_F(MainWindowTest, RefillsShowWhatTheDatabaseHoldsNow) {
  AddToDatabase({MakePerson("甲")}, {MakeLogEntry("一")});
  auto window = OpenWindow();

  // Changes made after the window opened show only after a refill.
  ASSERT_TRUE(database.InsertPerson(MakePerson("乙")));
  ASSERT_TRUE(database.AddLogEntry(MakeLogEntry("二")));
  // Refilling the log alone leaves the person list as it was: 乙 is in the database but not yet
  // shown.
  window->RefillOperationLogList();
  EXPECT_EQ(ListColumn(LogList(*window), 4), (std::vector<std::string>{"一", "二"}));
  EXPECT_EQ(ListColumn(PersonList(*window), 1), std::vector<std::string>{"甲"});

  ASSERT_TRUE(database.AddLogEntry(MakeLogEntry("三")));
  // The person refill also refills the log, so 三 shows although only the person list was asked
  // for.
  window->RefillPersonList();
  EXPECT_EQ(ListColumn(PersonList(*window), 1), (std::vector<std::string>{"甲", "乙"}));
  EXPECT_EQ(ListColumn(LogList(*window), 4), (std::vector<std::string>{"一", "二", "三"}));

  // A change made through another connection shows too.
  PersonnelDatabase other;
  // A second connection, opened with the fixture's database password.
  ASSERT_TRUE(other.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
  ASSERT_TRUE(other.InsertPerson(MakePerson("丙")));
  window->RefillMainLists();
  EXPECT_EQ(ListColumn(PersonList(*window), 1), (std::vector<std::string>{"甲", "乙", "丙"}));
}

TEST_F(MainWindowTest, APersonListRefillLetsPendingWindowEventsRunBeforeItReturns) {
  auto window = OpenWindow();
  bool ran = false;
  // A zero timer queued before the refill; it can only have run by the check below if the refill
  // lets queued events run.
  QTimer::singleShot(0, window.get(), [&ran] { ran = true; });
  window->RefillPersonList();
  EXPECT_TRUE(ran);
}

// The stored id is what "查看完整档案" shows on the card.
TEST_F(MainWindowTest, SelectingARowStoresItsHiddenIdWhereverTheRowMoves) {
  AddToDatabase({MakePerson("甲"), MakePerson("乙"), MakePerson("丙")});
  auto window = OpenWindow();
  // Runs the show-full-record command and reads the name box on the card, which shows the record
  // of the stored id.
  const auto cardAfterShowFullRecord = [&window] {
    EXPECT_TRUE(ChooseMenuItem(*window, "showFullRecordAction"));
    return TextOf(*window, "cardNameBox").toStdString();
  };
  // Nothing selected yet: the card's name box stays empty.
  EXPECT_EQ(cardAfterShowFullRecord(), "");

  SelectPersonRow(*window, 2);
  EXPECT_EQ(cardAfterShowFullRecord(), "丙");

  // 甲 leaves the archive: 丙 moves up a row and keeps its id.
  ASSERT_EQ(database.RecyclePerson(*database.FindPerson(1), {MakePerson("甲"), kSessionDate}),
            PersonnelDatabase::RecycleResult::Recycled);
  window->RefillPersonList();
  // After the refill, before any new selection, the stored id still names 丙, though its row has
  // changed.
  EXPECT_EQ(cardAfterShowFullRecord(), "丙");
  SelectPersonRow(*window, 1);
  EXPECT_EQ(cardAfterShowFullRecord(), "丙");
  // Row 0 is now 乙.
  SelectPersonRow(*window, 0);
  EXPECT_EQ(cardAfterShowFullRecord(), "乙");
}

// ---------------------------------------------------------------- clearing the log

struct ClearLogCase {
  // Case name for the test and `PrintTo`.
  const char* what;
  // The answer to the confirmation box; every later box is answered Ok.
  BoxAnswer answer;
  bool dropLogTable;  // behind the window's back, so the delete fails
  // Expected boxes, in the order shown.
  std::vector<Box> boxes;
  // Rows the log list and, where the table still exists, the log table must hold afterwards.
  int logRowsShown;
};

void PrintTo(const ClearLogCase& clear, std::ostream* out) { *out << clear.what; }

class MainWindowClearLogTest : public MainWindowTest,
                               public ::testing::WithParamInterface<ClearLogCase> {};

TEST_P(MainWindowClearLogTest, AsksThenClearsOrReports) {
  const ClearLogCase& clear = GetParam();
  AddToDatabase({MakePerson("甲")}, {MakeLogEntry("一"), MakeLogEntry("二")});
  auto window = OpenWindow();
  if (clear.dropLogTable) {
    // Dropped through the fixture's second connection, so the window's delete runs against a
    // missing table.
    ASSERT_TRUE(SecondConnection().Execute("DROP TABLE 操作记录").ok);
  }
  for (size_t box = 0; box < clear.boxes.size(); ++box) {
    // Box 0 is the confirmation and gets the case's answer; the result box after it gets Ok.
    dialogs.ExpectBox(box == 0 ? clear.answer : BoxAnswer::Ok);
  }

  ASSERT_TRUE(ChooseMenuItem(*window, "clearLogAction"));

  EXPECT_EQ(dialogs.Boxes(), clear.boxes);
  EXPECT_EQ(LogList(*window).model()->rowCount(), clear.logRowsShown);
  // Clearing the log leaves the person list alone.
  EXPECT_EQ(PersonList(*window).model()->rowCount(), 1);
  if (!clear.dropLogTable) {
    // The table is only counted when it was not dropped.
    EXPECT_EQ(int(TableRows("操作记录").size()), clear.logRowsShown);
  }
}

// The same confirmation is expected from the clear-log menu item and from the side menu, through
// `ExpectedBoxes`.
const Box kConfirmClearLog{"确认清空操作记录？", BoxStyle::QuestionIcon | BoxStyle::YesNo};

// One case clears, one refuses at the question, and one fails on the dropped table and keeps the
// two rows shown.
INSTANTIATE_TEST_SUITE_P(
    , MainWindowClearLogTest,
    ::testing::Values(
        ClearLogCase{
            "Yes", BoxAnswer::Yes, false, {kConfirmClearLog, {"执行成功", BoxStyle::Plain}}, 0},
        ClearLogCase{"No", BoxAnswer::No, false, {kConfirmClearLog}, 2},
        ClearLogCase{"Failure",
                     BoxAnswer::Yes,
                     true,
                     {kConfirmClearLog, {"执行失败，错误代码07", BoxStyle::Plain}},
                     2}),
    [](const auto& info) { return std::string(info.param.what); });

// ---------------------------------------------------------------- menus and side menu

// The observable result of a command run on a window with no selection, on page 1
// (page 0 for FullPage), whose database has gained a person and a log entry since the
// lists were filled.
enum class Effect {
  None,
  // The command ends the program with exit code 0.
  Exit,
  // The full page comes forward; the test starts such a command on page 0 so the move is visible.
  FullPage,
  ShowPersonList,
  ShowLogList,
  RefillPersons,  // both lists: the person refill refills the log too
  RefillLog,
  RefuseRecycle,  // nothing selected: refused before asking
  AskClearArchive,
  AskClearLog,
  OpenNewRecord,
  OpenEditRecord,
  OpenSearch,  // the search window opens and empties the person list
  OpenStatistics,
  OpenDepartments,
};

// The state compared before and after a command; the defaulted == compares every field.
struct WindowState {
  // Index of the current tab: 0 standard, 1 full.
  int page;
  bool personListShown, logListShown, idleLabelShown;
  int personRows, logRows;
  std::vector<int> exitCodes;
  QString modalWindowClass;  // the class of a window opened modally, closed at once
  QStringList shownWindows;  // the windows on show beside the main window
  bool operator==(const WindowState&) const = default;
};

// Bools print as 1 or 0 next to each other, so "shown 101" means the person list and idle label
// shown and the log list hidden.
void PrintTo(const WindowState& state, std::ostream* out) {
  *out << "{page " << state.page << ", shown " << state.personListShown << state.logListShown
       << state.idleLabelShown << ", rows " << state.personRows << "/" << state.logRows
       << ", exits " << state.exitCodes.size() << ", modal \""
       << state.modalWindowClass.toStdString() << "\", windows "
       << state.shownWindows.join(",").toStdString() << "}";
}

class MainWindowCommandTest : public MainWindowTest {
 protected:
  // `exitCodes` is the fixture's record of exit codes; `modalWindowClass` comes from the caller,
  // who catches the modal window.
  WindowState StateOf(const MainWindow& window, const QString& modalWindowClass) const {
    return {Tabs(window).currentIndex(),
            !PersonList(window).isHidden(),
            !LogList(window).isHidden(),
            !IdleLabel(window).isHidden(),
            PersonList(window).model()->rowCount(),
            LogList(window).model()->rowCount(),
            exitCodes,
            modalWindowClass,
            ShownWindows(window)};
  }

  // Applies an effect to the state seen before the command. Refill effects add 1 to a row count,
  // matching the one person and one log entry that `ExpectEffect` adds after the lists were
  // filled.
  static WindowState Expected(WindowState state, Effect effect) {
    switch (effect) {
      case Effect::None:
      case Effect::RefuseRecycle:
      case Effect::AskClearArchive:
      case Effect::AskClearLog:
        // These change no window state; the three asking ones show only a box, which
        // `ExpectedBoxes` covers.
        break;
      case Effect::Exit:
        state.exitCodes.push_back(0);
        break;
      case Effect::FullPage:
        state.page = 1;
        break;
      case Effect::ShowPersonList:
        state.page = 0;
        // Choosing the person list also hides the idle label for good.
        state.personListShown = true;
        state.logListShown = false;
        state.idleLabelShown = false;
        break;
      // Unlike the person list, it leaves the idle label's state as it was.
      case Effect::ShowLogList:
        state.page = 0;
        state.logListShown = true;
        state.personListShown = false;
        break;
      case Effect::RefillPersons:
        state.personRows += 1;
        state.logRows += 1;
        break;
      case Effect::RefillLog:
        state.logRows += 1;
        break;
      case Effect::OpenNewRecord:
        state.modalWindowClass = "NewRecordWindow";
        break;
      case Effect::OpenEditRecord:
        state.shownWindows = {"EditRecordWindow"};
        break;
      case Effect::OpenSearch:
        state.shownWindows = {"SearchWindow"};
        // The search window empties the person list as it opens.
        state.personRows = 0;
        break;
      case Effect::OpenStatistics:
        state.shownWindows = {"StatisticsWindow"};
        break;
      case Effect::OpenDepartments:
        state.shownWindows = {"DepartmentsWindow"};
        break;
    }
    return state;
  }

  // The boxes a command should show; any effect not listed shows none.
  static std::vector<Box> ExpectedBoxes(Effect effect) {
    switch (effect) {
      case Effect::RefuseRecycle:
        return {{"回收失败", BoxStyle::Plain}};
      case Effect::AskClearArchive:
        return {{"清空后不可恢复？", BoxStyle::QuestionIcon | BoxStyle::YesNo}};
      case Effect::AskClearLog:
        return {kConfirmClearLog};
      default:
        return {};
    }
  }

  // The class names of the windows on show beside the main window, sorted.
  static QStringList ShownWindows(const MainWindow& window) {
    QStringList shown;
    for (const QWidget* child : window.findChildren<QWidget*>()) {
      if (child->isWindow() && child->isVisible()) shown << child->metaObject()->className();
    }
    shown.sort();
    return shown;
  }

  static QListWidget& SideMenuGroup(const MainWindow& window, int group) {
    // Each page of the side menu's QToolBox is taken to be a QListWidget of that group's items.
    return *qobject_cast<QListWidget*>(Find<QToolBox>(window, "卷帘式菜单1")->widget(group));
  }

  // Opens a window, runs `command` on it and checks the effect and the boxes shown.
  void ExpectEffect(Effect effect, const std::function<void(MainWindow&)>& command) {
    auto window = OpenWindow();
    // Starting on page 1 lets a move to page 0 show; FullPage starts on 0 for the same reason in
    // reverse.
    Tabs(*window).setCurrentIndex(effect == Effect::FullPage ? 0 : 1);
    ASSERT_TRUE(database.InsertPerson(MakePerson("新人")));
    ASSERT_TRUE(database.AddLogEntry(MakeLogEntry("新人")));
    // Boxes shown while opening the window are dropped, so only the command's own boxes are
    // compared.
    dialogs.ClearBoxes();
    const std::vector<Box> boxes = ExpectedBoxes(effect);
    // A question is answered No, so nothing is deleted.
    for (const Box& box : boxes) {
      // A Yes/No question is answered No so nothing is deleted; any other box is answered Ok.
      dialogs.ExpectBox(HasButtons(static_cast<BoxStyle>(box.flags), BoxStyle::YesNo)
                            ? BoxAnswer::No
                            : BoxAnswer::Ok);
    }
    // The state is taken after the new rows were added to the database but before the command, so
    // the lists still show the old counts.
    const WindowState before = StateOf(*window, "");

    QString modalWindowClass;
    // A modal window runs its own event loop, so this zero timer fires inside it, records its
    // class and closes it, letting the command return; when no modal window opens, the timer runs
    // in `processEvents` below and finds none.
    QTimer::singleShot(0, [&modalWindowClass] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        modalWindowClass = modal->metaObject()->className();
        modal->close();
      }
    });
    command(*window);
    // Runs the timer and any updates the command posted before the state is read.
    QCoreApplication::processEvents();

    EXPECT_EQ(StateOf(*window, modalWindowClass), Expected(before, effect));
    EXPECT_EQ(dialogs.Boxes(), boxes);
  }
};

struct MenuItemCase {
  const char* menu;
  // Separator items have no text of their own; "-" stands for them in these tables.
  const char* item;  // "-": a separator
  Effect effect;
};

// Every item of the menu bar in order, with the effect `ExpectEffect` should see when it is
// triggered.
const MenuItemCase kMenuBar[] = {
    {"菜单", "切换用户", Effect::None},
    {"菜单", "-", Effect::None},
    {"菜单", "档案查询", Effect::OpenSearch},
    {"菜单", "资料导出", Effect::None},
    {"菜单", "-", Effect::None},
    {"菜单", "退出系统", Effect::Exit},
    {"档案管理", "查看完整档案", Effect::FullPage},
    {"档案管理", "-", Effect::None},
    {"档案管理", "档案添加", Effect::OpenNewRecord},
    {"档案管理", "档案删除", Effect::RefuseRecycle},
    {"档案管理", "档案修改", Effect::OpenEditRecord},
    {"档案管理", "-", Effect::None},
    {"档案管理", "人事统计", Effect::OpenStatistics},
    {"档案管理", "-", Effect::None},
    {"档案管理", "清空人事库", Effect::AskClearArchive},
    {"部门管理", "新的部门", Effect::OpenDepartments},
    {"部门管理", "修改部门", Effect::OpenDepartments},
    {"人事查寻", "身份证查询", Effect::OpenSearch},
    {"人事查寻", "人事名查询", Effect::OpenSearch},
    {"人事查寻", "性别查询", Effect::OpenSearch},
    {"人事查寻", "-", Effect::None},
    {"人事查寻", "更多查询", Effect::OpenSearch},
    {"系统设置", "背景设置", Effect::None},
    {"系统设置", "数据库设置", Effect::None},
    {"系统设置", "配置设置", Effect::None},
    {"系统设置", "-", Effect::None},
    {"系统设置", "档案操作记录清空", Effect::AskClearLog},
    {"系统设置", "清空数据库", Effect::None},
    {"回收站", "查看回收站", Effect::None},
    {"刷新", "档案刷新", Effect::RefillPersons},
    {"刷新", "操作记录刷新", Effect::RefillLog},
    {"刷新", "完整模式刷新", Effect::None},
    {"登陆管理", "账号资料", Effect::None},
    {"登陆管理", "-", Effect::None},
    {"登陆管理", "账号添加", Effect::None},
    {"关于", "作者", Effect::None},
    {"关于", "更新", Effect::None},
};

// Every menu of the bar and its items as (menu, item) in order, "-" for a separator.
std::vector<std::pair<QString, QString>> MenuBarItems(const MainWindow& window) {
  std::vector<std::pair<QString, QString>> items;
  // Each top-level action of the bar is taken to carry a menu, whose actions are walked in order.
  for (QAction* menuAction : window.menuBar()->actions()) {
    for (QAction* item : menuAction->menu()->actions()) {
      // Separators become "-" so they can be compared with `kMenuBar` by position.
      items.emplace_back(menuAction->text(), item->isSeparator() ? "-" : item->text());
    }
  }
  return items;
}

// Returns the first item with that text in the menu with that text, or nullptr when there is none.
QAction* MenuBarItem(const MainWindow& window, const QString& menu, const QString& item) {
  for (QAction* menuAction : window.menuBar()->actions()) {
    if (menuAction->text() != menu) continue;
    for (QAction* action : menuAction->menu()->actions()) {
      if (action->text() == item) return action;
    }
  }
  return nullptr;
}

TEST_F(MainWindowCommandTest, MenuBarHasEveryMenuAndItemInOrder) {
  auto window = OpenWindow();
  std::vector<std::pair<QString, QString>> expected;
  for (const MenuItemCase& item : kMenuBar) expected.emplace_back(item.menu, item.item);
  // Compared as one list, so a missing, extra or moved item fails the test.
  EXPECT_EQ(MenuBarItems(*window), expected);
  for (QAction* menuAction : window->menuBar()->actions()) {
    for (QAction* item : menuAction->menu()->actions()) {
      EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
      // No item may have a keyboard shortcut.
      EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
    }
  }
}

TEST_F(MainWindowCommandTest, EachMenuItemRunsItsCommand) {
  AddToDatabase({MakePerson("甲")}, {MakeLogEntry("一")});
  for (const MenuItemCase& item : kMenuBar) {
    // Separators run no command.
    if (std::string_view(item.item) == "-") continue;
    SCOPED_TRACE(std::string(item.menu) + " / " + item.item);
    ExpectEffect(item.effect, [&item](MainWindow& window) {
      QAction* action = MenuBarItem(window, item.menu, item.item);
      ASSERT_NE(action, nullptr);
      // `trigger()` runs the item's command without opening the menu.
      action->trigger();
    });
  }
}

// Group index in the side menu, item index in that group, caption and expected effect.
struct SideMenuCase {
  int group;
  int item;
  const char* caption;
  Effect effect;
};

// The titles of the side menu's groups, in order.
const char* const kSideMenuGroups[] = {"菜单", "档案与部门", "人事查询", "系统设置", "回收站"};

// Group 0 has 5 items, group 1 has 6 and groups 2, 3 and 4 have 5, 5 and 1.
const SideMenuCase kSideMenu[] = {
    {0, 0, "档案总揽", Effect::ShowPersonList},
    {0, 1, "档案操作记录", Effect::ShowLogList},
    {0, 2, "帐户管理", Effect::None},
    {0, 3, "切换用户", Effect::None},
    {0, 4, "退出系统", Effect::Exit},
    {1, 0, "档案添加", Effect::OpenNewRecord},
    {1, 1, "档案删除", Effect::RefuseRecycle},
    {1, 2, "档案修改", Effect::OpenEditRecord},
    {1, 3, "清空人事库", Effect::AskClearArchive},
    {1, 4, "人事统计", Effect::OpenStatistics},
    {1, 5, "部门管理", Effect::OpenDepartments},
    {2, 0, "身份证查询", Effect::OpenSearch},
    {2, 1, "人事名查询", Effect::OpenSearch},
    {2, 2, "性别查询", Effect::OpenSearch},
    {2, 3, "更多查询", Effect::OpenSearch},
    {3, 0, "主题设置", Effect::None},
    {3, 1, "数据库设置", Effect::None},
    {3, 2, "配置设置", Effect::None},
    {3, 3, "其他设置", Effect::None},
    {3, 4, "清除操作记录", Effect::AskClearLog},
    {4, 0, "回收站", Effect::None},
};

TEST_F(MainWindowCommandTest, SideMenuHasItsGroupsAndItems) {
  auto window = OpenWindow();
  auto* sideMenu = Find<QToolBox>(*window, "卷帘式菜单1");
  // The group count is checked first, so `kSideMenuGroups` is never read past its end.
  ASSERT_EQ(sideMenu->count(), int(std::size(kSideMenuGroups)));
  std::vector<std::tuple<int, int, QString>> shown, expected;
  for (int group = 0; group < sideMenu->count(); ++group) {
    EXPECT_EQ(sideMenu->itemText(group), kSideMenuGroups[group]);
    QListWidget& items = SideMenuGroup(*window, group);
    for (int item = 0; item < items.count(); ++item) {
      shown.emplace_back(group, item, items.item(item)->text());
    }
  }
  for (const SideMenuCase& item : kSideMenu)
    expected.emplace_back(item.group, item.item, item.caption);
  // Compared as one list of (group, item, caption), so order and captions both count.
  EXPECT_EQ(shown, expected);
}

TEST_F(MainWindowCommandTest, ClickingASideMenuItemRunsItsCommand) {
  AddToDatabase({MakePerson("甲")}, {MakeLogEntry("一")});
  for (const SideMenuCase& item : kSideMenu) {
    SCOPED_TRACE(std::to_string(item.group) + "/" + std::to_string(item.item));
    ExpectEffect(item.effect, [&item](MainWindow& window) {
      ASSERT_TRUE(ChooseSideMenuItem(window, item.group, item.item));
    });
  }
  // Each pair is one step past a group's last item, past the last group or negative, and must do
  // nothing.
  for (const auto& [group, item] : {std::pair{0, 5}, {1, 6}, {5, 0}, {-1, 0}, {2, -1}}) {
    SCOPED_TRACE(std::to_string(group) + "/" + std::to_string(item));
    // Copied by name: clang 14 cannot capture a structured binding.
    ExpectEffect(Effect::None, [group = group, item = item](MainWindow& window) {
      // Called directly, because the side menu has no item at these places to click.
      window.DispatchSideMenuItem(group, item);
    });
  }
}

TEST_F(MainWindowCommandTest, SideMenuSwitchesBetweenTheListsOnTheStandardPage) {
  auto window = OpenWindow();
  window->show();
  // The log list first: the idle label stays until the person list is first chosen.
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 1));
  EXPECT_FALSE(LogList(*window).isHidden());
  EXPECT_FALSE(IdleLabel(*window).isHidden());

  // Set to the full page so the next choice must bring back the standard page.
  Tabs(*window).setCurrentIndex(1);
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  EXPECT_EQ(Tabs(*window).currentIndex(), 0);
  EXPECT_FALSE(PersonList(*window).isHidden());
  EXPECT_TRUE(LogList(*window).isHidden());
  EXPECT_TRUE(IdleLabel(*window).isHidden());

  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 1));
  EXPECT_TRUE(PersonList(*window).isHidden());
  EXPECT_FALSE(LogList(*window).isHidden());
  EXPECT_TRUE(IdleLabel(*window).isHidden()) << "nothing shows the idle label again";
}

TEST_F(MainWindowCommandTest, TheEditWindowOpensOnceBesideTheMainWindow) {
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseMenuItem(*window, "editRecordAction"));
  ASSERT_TRUE(ChooseSideMenuItem(*window, 1, 2));
  // Two edit commands in a row, from the menu and from the side menu, still leave one edit window.
  ASSERT_EQ(window->findChildren<EditRecordWindow*>().size(), 1);
  EditRecordWindow* edit = window->findChildren<EditRecordWindow*>().front();
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(edit->isWindow());
  // Non-modal, so the main window stays usable beside it.
  EXPECT_EQ(edit->windowModality(), Qt::NonModal);

  // Closed, it is gone; the next command opens a new one.
  edit->close();
  // Runs pending deferred deletes, so a window that deletes itself on close is gone by the next
  // check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window->findChildren<EditRecordWindow*>().empty());
  ASSERT_TRUE(ChooseMenuItem(*window, "editRecordAction"));
  // The next command opens a new one, and it is the only window on show.
  EXPECT_EQ(ShownWindows(*window), QStringList{"EditRecordWindow"});
}

// A right click in a shown list pops up its menu at the mouse.
TEST_F(MainWindowCommandTest, RightClicksPopUpTheRecordAndRefreshMenus) {
  AddToDatabase({MakePerson("甲")}, {MakeLogEntry("一")});
  auto window = OpenWindow();
  // Needed before real mouse clicks are sent to the lists.
  ShowPersonListOnScreen(*window);
  struct Case {
    // The item of side menu group 0 that shows the list.
    int sideMenuItem;  // of group 0: the item that shows the list
    const char* list;
    const char* menu;
    // The menu's expected title.
    const char* title;
  };
  for (const Case& c : {Case{0, "personList", "recordMenu", "档案管理"},
                        Case{1, "logList", "refreshMenu", "刷新"}}) {
    SCOPED_TRACE(c.list);
    ASSERT_TRUE(ChooseSideMenuItem(*window, 0, c.sideMenuItem));
    QAbstractItemView& list = *Find<QAbstractItemView>(*window, c.list);
    auto* popup = Find<QMenu>(*window, c.menu);
    EXPECT_EQ(popup->title(), c.title);
    ASSERT_FALSE(popup->isVisible());
    // The centre of row 0's first visible cell, in viewport coordinates.
    const QPoint place = list.visualRect(list.model()->index(0, 1)).center();

    // Sent to the top-level window at that place, so the right click reaches the list as a real
    // click would.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {},
                      list.viewport()->mapTo(window.get(), place));

    EXPECT_TRUE(popup->isVisible());
    // The popup must open with its top left at the clicked point on screen.
    EXPECT_EQ(popup->geometry().topLeft(), list.viewport()->mapToGlobal(place));
    // Closed so the next case starts with no popup open.
    popup->close();
  }
}

}  // namespace
