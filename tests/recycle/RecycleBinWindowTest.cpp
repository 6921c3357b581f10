/*
 * Tests the recycle-bin window opened after signing in as admin: the fixed place, caption and
 * state of each control, one menu that serves both the menu bar and the list, bin rows listed
 * newest first under fifteen columns, detail boxes and pictures filled from a chosen row, NULL,
 * blob and missing photo files shown as empty, a refresh that keeps the detail area, and one
 * window at a time. The tables of places, boxes and list columns drive loops in the tests, and
 * ParentOf and CaptionOf find where a control sits and which label names it. Tests that need bin
 * rows add them before SignIn, because the window reads the bin when it opens.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "recycle/RecycleBinFixture.h"
#include "recycle/RecycledRecordBoxes.h"

namespace {

// A control's documented place, relative to the window's client area or to its group box.
struct Place {
  const char* control;
  const char* parent;  // "" for the client area
  // Compared with QWidget::geometry(), so it is relative to the parent, given as x, y, width,
  // height.
  QRect rect;
};

// The three group boxes sit in the client area, and 按钮1 sits inside 分组框2 at its right end.
const Place kPlaces[] = {
    {"标签2", "", {8, 0, 1128, 24}},
    {"标签1", "", {0, 32, 32, 112}},
    {"图片框1", "", {40, 32, 136, 112}},
    {"标签5", "", {184, 32, 32, 112}},
    {"分组框2", "", {224, 32, 920, 112}},
    {"分组框3", "", {0, 141, 1144, 67}},
    {"分组框1", "", {0, 208, 1152, 160}},
    {"标签3", "分组框1", {8, 24, 32, 112}},
    {"图片框2", "分组框1", {48, 8, 472, 144}},
    {"标签4", "分组框1", {632, 32, 32, 112}},
    {"图片框3", "分组框1", {664, 8, 472, 144}},
    {"按钮1", "分组框2", {864, 37, 48, 67}},
    {"recycleList", "", {0, 400, 1144, 225}},
};

// Every detail box: its caption, its place and whether the operator can type into it.
struct DetailBox {
  const char* box;
  const char* caption;
  // "" means the client area, as for Place; the test also treats a box in 分组框3 as the only kind
  // that is multi-line.
  const char* parent;
  QRect rect;
  // Compared with isEnabled(); the restore tests type only into boxes marked true here.
  bool enabled;
};

// Names are used as they stand, 食宿 included. Two captions read "操作人：", which CaptionOf allows
// because it matches by position, not by text. 编辑框1 sits two pixels higher than its neighbours, so
// its caption label must sit at y 377 too.
const DetailBox kDetailBoxes[] = {
    {"人事名_编辑框", "人事名：", "分组框2", {80, 8, 112, 20}, false},
    {"性别_编辑框", "性别：", "分组框2", {264, 8, 80, 20}, false},
    {"职位_编辑框", "职位：", "分组框2", {408, 8, 80, 20}, false},
    {"身份证_编辑框", "身份证：", "分组框2", {576, 8, 112, 20}, false},
    {"地址_编辑框", "地址：", "分组框2", {760, 8, 152, 20}, false},
    {"出生年月_编辑框", "出生年月：", "分组框2", {80, 27, 112, 20}, true},
    {"名族_编辑框", "名族：", "分组框2", {264, 27, 80, 20}, true},
    {"年龄_编辑框", "年龄：", "分组框2", {408, 27, 80, 20}, true},
    {"婚姻_编辑框", "婚姻状况：", "分组框2", {576, 27, 112, 20}, true},
    {"部门_编辑框", "部门：", "分组框2", {760, 27, 80, 20}, false},
    {"联系电话_编辑框", "联系电话：", "分组框2", {80, 46, 112, 20}, true},
    {"文化程度_编辑框", "文化程度：", "分组框2", {264, 47, 80, 20}, true},
    {"语言_编辑框", "语言：", "分组框2", {408, 47, 80, 20}, true},
    {"食宿", "食宿：", "分组框2", {576, 47, 80, 20}, true},
    {"户籍地_编辑框", "户籍地：", "分组框2", {760, 47, 80, 20}, true},
    {"联系人_编辑框", "联系人：", "分组框2", {80, 66, 112, 20}, true},
    {"银行卡号_编辑框", "银行卡号：", "分组框2", {264, 66, 80, 20}, true},
    {"收款人_编辑框", "收款人：", "分组框2", {408, 66, 80, 20}, true},
    {"银行名称_编辑框", "银行名称：", "分组框2", {576, 66, 80, 20}, true},
    {"承诺月薪_编辑框", "承诺月薪：", "分组框2", {761, 66, 80, 20}, true},
    {"毕业院校_编辑框", "毕业院校：", "分组框2", {80, 86, 112, 20}, true},
    {"所学专业_编辑框", "所学专业：", "分组框2", {264, 86, 80, 20}, true},
    {"最高学历_编辑框", "最高学历：", "分组框2", {408, 86, 80, 20}, true},
    {"工作能力_编辑框", "工作能力：", "分组框2", {577, 86, 80, 20}, true},
    {"毕业时间_编辑框", "毕业时间：", "分组框2", {760, 86, 80, 20}, true},
    {"编辑框32", "培训经历：", "分组框3", {104, 8, 464, 51}, true},
    {"编辑框33", "备注：", "分组框3", {672, 8, 468, 32}, true},
    {"工作经历_编辑框", "工作经历：", "分组框3", {672, 40, 468, 20}, true},
    {"编辑框7", "操作人：", "", {56, 379, 136, 20}, false},
    {"编辑框8", "操作IP：", "", {256, 379, 136, 20}, false},
    {"编辑框1", "记录时间：", "", {461, 377, 115, 20}, true},
    {"编辑框2", "回收时间：", "", {648, 379, 120, 20}, true},
    {"编辑框9", "操作人：", "", {816, 379, 112, 20}, false},
    {"编辑框10", "删除操作IP：", "", {1000, 379, 136, 20}, false},
};

// Header text and column width, in model column order; index i pairs with kListSources[i].
const std::pair<const char*, int> kListColumns[] = {
    {"编号", 50},    {"人事名", 50}, {"性别", 50},       {"职位", 50},       {"所属部门", 80},
    {"身份证", 150}, {"地址", 200},  {"入职时间", 100},  {"文化程度", 60},   {"婚姻状况", 60},
    {"操作人", 60},  {"操作IP", 85}, {"删除操作人", 85}, {"删除操作IP", 85}, {"回收时间", 80},
};

// Where each list cell comes from: a column of the bin row, or nothing.
const char* const kListSources[] = {
    "编号",     "人事名",   "性别",   "身份",   "所属部门", "身份证", "地址",     "被记录时间",
    "文化程度", "婚姻状况", "操作人", "操作IP", nullptr,    nullptr,  "回收时间",
};

QWidget& ParentOf(const RecycleBinWindow& window, const char* parent) {
  // The cast gives both branches of the conditional the same type QWidget&. An empty name picks
  // the central widget, and any other name picks the group box with that name.
  return *parent ? static_cast<QWidget&>(Control<QGroupBox>(window, parent))
                 : *window.centralWidget();
}

// The caption label that stands left of `box` on the same line.
QLabel* CaptionOf(const QWidget& parent, const QWidget& box) {
  // Stays null when no label qualifies, which the layout test asserts against.
  QLabel* nearest = nullptr;
  // Only direct children count, so a label inside a nested group box never stands as the caption
  // of a box in its parent.
  for (QLabel* label : parent.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
    const QRect place = label->geometry();
    // Needs the label's top to equal the box's y exactly, and its right edge to lie left of the
    // box. QRect::right() is left + width − 1, so a label that touches the box still qualifies.
    if (place.top() == box.y() && place.right() < box.x() &&
        (!nearest || place.right() > nearest->geometry().right())) {
      // Keeps the label whose right edge is largest, the one nearest the box. For a box at x 264,
      // a label ending at 250 wins over one ending at 70.
      nearest = label;
    }
  }
  return nearest;
}

using RecycleBinWindowTest = RecycleBinFixture;

TEST_F(RecycleBinWindowTest, ShowsEveryControlAtItsPlaceWithItsCaptionAndState) {
  SignIn();
  RecycleBinWindow& window = OpenRecycleBin();

  EXPECT_EQ(window.windowTitle(), "档案回收站");
  EXPECT_EQ(window.size(), QSize(1157, 675));
  EXPECT_EQ(window.pos(), QPoint(50, 50));
  // Non-modal, so the main window's side menu stays usable while the bin is open, as the last test
  // relies on.
  EXPECT_EQ(window.windowModality(), Qt::NonModal);
  for (const Place& place : kPlaces) {
    QWidget& control = Control<QWidget>(window, place.control);
    EXPECT_EQ(control.parentWidget(), &ParentOf(window, place.parent)) << place.control;
    EXPECT_EQ(control.geometry(), place.rect) << place.control;
  }
  for (const DetailBox& detail : kDetailBoxes) {
    QWidget& box = Control<QWidget>(window, detail.box);
    QWidget& parent = ParentOf(window, detail.parent);
    EXPECT_EQ(box.parentWidget(), &parent) << detail.box;
    EXPECT_EQ(box.geometry(), detail.rect) << detail.box;
    EXPECT_EQ(box.isEnabled(), detail.enabled) << detail.box;
    // Exactly the boxes of 分组框3 must be QPlainTextEdit; a multi-line box anywhere else fails as
    // well.
    const bool multiLine = std::string_view(detail.parent) == "分组框3";
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(&box) != nullptr, multiLine) << detail.box;
    QLabel* caption = CaptionOf(parent, box);
    ASSERT_NE(caption, nullptr) << detail.box;
    EXPECT_EQ(caption->text(), QString::fromUtf8(detail.caption)) << detail.box;
    // In the window's 12-pixel font the caption reads whole in its place.
    EXPECT_EQ(caption->font().pixelSize(), 12) << detail.box;
    // A size hint no wider than the label means its text is not cut off.
    EXPECT_LE(caption->sizeHint().width(), caption->width()) << detail.box;
  }
  EXPECT_EQ(Control<QPushButton>(window, "按钮1").text(), "刷新");
  // One character per line makes this caption read from top to bottom.
  EXPECT_EQ(TextOf(window, "标签1"), "基\n本\n头\n像");
  EXPECT_EQ(TextOf(window, "标签5"), "基\n本资料");
  EXPECT_EQ(TextOf(window, "标签3"), "证件图像");
  EXPECT_EQ(TextOf(window, "标签4"), "证件图像");
  const QString banner = TextOf(window, "标签2");
  EXPECT_TRUE(banner.startsWith("创新技术：")) << banner.toStdString();
  EXPECT_TRUE(banner.endsWith("4.支持一键清理\n\n\n\n")) << banner.toStdString();
  for (const char* item :
       {"1.回收站技术", "2.支持档案删除档案自动回收", "3.支持档案删除档案还原"}) {
    EXPECT_TRUE(banner.contains(QString::fromUtf8(item))) << item;
  }
  // The banner's first line shows, although its line breaks make it taller than its place.
  EXPECT_TRUE(Control<QLabel>(window, "标签2").alignment() & Qt::AlignTop);
  for (const char* group : {"分组框1", "分组框2", "分组框3"}) {
    // Empty titles keep the group boxes from drawing a caption of their own.
    EXPECT_TRUE(Control<QGroupBox>(window, group).title().isEmpty()) << group;
  }
}

TEST_F(RecycleBinWindowTest, TheMenuOffersTheOperationsInTheMenuBarAndOnTheList) {
  SignIn();
  RecycleBinWindow& window = OpenRecycleBin();

  const QList<QAction*> menus = window.menuBar()->actions();
  ASSERT_EQ(menus.size(), 1);
  EXPECT_EQ(menus[0]->text(), "功能选项");
  QMenu* menu = menus[0]->menu();
  ASSERT_NE(menu, nullptr);
  QStringList items;
  // Separators are recorded as "-", so the comparison checks where they stand as well as the item
  // order.
  for (QAction* item : menu->actions()) items << (item->isSeparator() ? "-" : item->text());
  EXPECT_EQ(items, QStringList({"刷新", "-", "清除选项", "清空回收站", "-", "还原选项"}));

  // A right click on the list pops up the same menu.
  QTreeView& list = RecycleList(window);
  // The point is given in viewport coordinates and, mapped, as a global position, as a real right
  // click would deliver it.
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20),
                          list.viewport()->mapToGlobal(QPoint(20, 20)));
  QApplication::sendEvent(list.viewport(), &click);
  // sendEvent delivers the event at once, so the popup must already be showing here.
  EXPECT_TRUE(menu->isVisible());
  // Hiding the popup keeps it from staying open into the teardown.
  menu->hide();
}

TEST_F(RecycleBinWindowTest, ListShowsEveryBinRowNewestFirstUnderItsFifteenColumns) {
  const PersonnelRecord first = MakePerson("甲");
  const PersonnelRecord second = MakePerson("乙");
  AddToBin(first, "2026-03-01");
  AddToBin(second, "2026-03-02 09:30");
  SignIn();
  RecycleBinWindow& window = OpenRecycleBin();

  QTreeView& list = RecycleList(window);
  ASSERT_EQ(list.model()->columnCount(), 15);
  for (int column = 0; column < 15; ++column) {
    EXPECT_EQ(list.model()->headerData(column, Qt::Horizontal).toString(),
              QString::fromUtf8(kListColumns[column].first));
    EXPECT_EQ(list.columnWidth(column), kListColumns[column].second) << column;
    EXPECT_FALSE(list.isColumnHidden(column)) << column;
  }
  // The loop reads bin[1] before bin[0] to match the list's 2-then-1 order, so it relies on
  // TableRows returning rows in 编号 order.
  const std::vector<Row> bin = TableRows("回收站");
  ASSERT_EQ(bin.size(), 2u);
  // The row recycled last stands on top.
  EXPECT_EQ(ListColumn(list, 0), (std::vector<std::string>{"2", "1"}));
  for (int column = 0; column < 15; ++column) {
    std::vector<std::string> expected;
    for (int row : {1, 0}) {
      // The two nullptr sources, 删除操作人 and 删除操作IP, must show empty. 职位 comes from 身份 and 入职时间 from
      // 被记录时间.
      expected.push_back(kListSources[column] ? bin[row].at(kListSources[column]) : "");
    }
    EXPECT_EQ(ListColumn(list, column), expected) << kListColumns[column].first;
  }
}

TEST_F(RecycleBinWindowTest, ChoosingARowFillsTheDetailBoxesAndThePictures) {
  const PersonnelRecord shown = WithPhotos(MakePerson("丙"));
  AddToBin(shown, "2026-03-03");
  AddToBin(MakePerson("丁"), "2026-03-04");
  SignIn();
  RecycleBinWindow& window = OpenRecycleBin();

  // Row 1 is 丙, since 丁 was added later and stands on top.
  ChooseRow(window, 1);

  for (const FormField& box : kRecycledRecordBoxes) {
    EXPECT_EQ(TextOf(window, box.control).toStdString(), shown[box.column]) << box.control;
    // A value longer than its box shows from its beginning.
    if (auto* line = qobject_cast<QLineEdit*>(&Control<QWidget>(window, box.control))) {
      EXPECT_EQ(line->cursorPosition(), 0) << box.control;
    }
  }
  EXPECT_EQ(TextOf(window, "编辑框2"), "2026-03-03");
  // The deletion operator and deletion IP boxes stay empty, as in the list.
  EXPECT_EQ(TextOf(window, "编辑框9"), "");
  EXPECT_EQ(TextOf(window, "编辑框10"), "");
  for (const FormField& photo : kRecycledRecordPhotos) {
    EXPECT_TRUE(ShowsPicture(window, photo.control)) << photo.control;
  }
}

// A record whose photo paths are empty, or name files that are gone, shows no pictures,
// also after a record with pictures.
TEST_F(RecycleBinWindowTest, EmptyOrMissingPhotoFilesGiveEmptyPictures) {
  PersonnelRecord gone = WithPhotos(MakePerson("戊"));
  for (const FormField& photo : kRecycledRecordPhotos) {
    // The paths stay in the record while their files are gone.
    ASSERT_TRUE(std::filesystem::remove(gone[photo.column]));
  }
  AddToBin(MakePerson("无照片"), "t1");
  AddToBin(gone, "t2");
  AddToBin(WithPhotos(MakePerson("己")), "t3");
  SignIn();
  RecycleBinWindow& window = OpenRecycleBin();

  // Newest first, so row 0 is 己 with pictures, row 1 is 戊 and row 2 is 无照片. Showing row 0 first
  // proves the pictures are cleared, not merely never set.
  for (int row : {1, 2}) {
    ChooseRow(window, 0);
    ASSERT_TRUE(ShowsPicture(window, "图片框1"));
    ChooseRow(window, row);
    for (const FormField& photo : kRecycledRecordPhotos) {
      EXPECT_FALSE(ShowsPicture(window, photo.control)) << "row " << row << " " << photo.control;
    }
  }
}

// Another program may leave a NULL or a blob in a text column: it shows as empty text and
// every other cell and box is still filled.
TEST_F(RecycleBinWindowTest, NullAndBlobValuesShowAsEmptyText) {
  // 庚 gets NULL for 性别 and no 回收时间.
  ASSERT_TRUE(SecondConnection()
                  .Execute("INSERT INTO 回收站 (人事名, 性别, 操作IP) VALUES ('庚', ?, '10.9.9.9')",
                           {nullptr})
                  .ok);
  // 辛 gets blobs for both 性别 and 回收时间.
  ASSERT_TRUE(SecondConnection()
                  .Execute("INSERT INTO 回收站 (人事名, 性别, 身份, 回收时间) VALUES ('辛', "
                           "x'00ff', '经理', x'01')")
                  .ok);
  SignIn();
  RecycleBinWindow& window = OpenRecycleBin();

  QTreeView& list = RecycleList(window);
  EXPECT_EQ(ListColumn(list, 1), (std::vector<std::string>{"辛", "庚"}));
  EXPECT_EQ(ListColumn(list, 2), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(ListColumn(list, 3), (std::vector<std::string>{"经理", ""}));
  EXPECT_EQ(ListColumn(list, 11), (std::vector<std::string>{"", "10.9.9.9"}));
  // A blob and an unset 回收时间 both show as empty text.
  EXPECT_EQ(ListColumn(list, 14), (std::vector<std::string>{"", ""}));

  ChooseRow(window, 0);
  EXPECT_EQ(TextOf(window, "人事名_编辑框"), "辛");
  EXPECT_EQ(TextOf(window, "性别_编辑框"), "");
  EXPECT_EQ(TextOf(window, "职位_编辑框"), "经理");
  EXPECT_EQ(TextOf(window, "编辑框2"), "");
  ChooseRow(window, 1);
  EXPECT_EQ(TextOf(window, "人事名_编辑框"), "庚");
  EXPECT_EQ(TextOf(window, "职位_编辑框"), "");
  EXPECT_EQ(TextOf(window, "编辑框8"), "10.9.9.9");
}

// Rows recycled while the window is open show after "刷新"; a refresh leaves the detail
// area as it was, also when the bin is empty afterwards.
TEST_F(RecycleBinWindowTest, RefreshRereadsTheBinAndKeepsTheDetailArea) {
  AddToBin(MakePerson("壬"), "t1");
  SignIn();
  RecycleBinWindow& window = OpenRecycleBin();
  ChooseRow(window, 0);
  AddToBin(MakePerson("癸"), "t2");
  // Rows added after the window opened do not show until a refresh.
  EXPECT_EQ(ListColumn(RecycleList(window), 1), std::vector<std::string>{"壬"});

  Click(window, "按钮1");
  EXPECT_EQ(ListColumn(RecycleList(window), 1), (std::vector<std::string>{"癸", "壬"}));
  EXPECT_EQ(TextOf(window, "人事名_编辑框"), "壬");
  // Nor does the list choose a row of its own when it takes the focus again.
  RecycleList(window).setFocus(Qt::TabFocusReason);
  // Lets the focus change and anything it triggers run before the checks.
  QCoreApplication::processEvents();
  ASSERT_TRUE(RecycleList(window).hasFocus());
  EXPECT_FALSE(RecycleList(window).currentIndex().isValid());
  EXPECT_EQ(TextOf(window, "人事名_编辑框"), "壬");

  ASSERT_TRUE(SecondConnection().Execute("DELETE FROM 回收站").ok);
  // The menu's 刷新 item rereads the bin as the button does.
  Choose(window, "refreshRecycleAction");
  EXPECT_EQ(RecycleList(window).model()->rowCount(), 0);
  EXPECT_EQ(TextOf(window, "人事名_编辑框"), "壬");
}

// The menu and the side-menu item "回收站" open one window and bring it forward while it is
// open; once closed, the next opening is a fresh window with an empty detail area.
TEST_F(RecycleBinWindowTest, OneWindowOpensFromTheMenuAndTheSideMenu) {
  AddToBin(MakePerson("子"), "t1");
  SignIn();
  RecycleBinWindow& first = OpenRecycleBin();
  ChooseRow(first, 0);
  // Minimized, so the next check proves that reopening brings the window back to normal.
  first.showMinimized();

  ASSERT_TRUE(ChooseSideMenuItem(*main, 4, 0));
  EXPECT_EQ(ShownWindow<RecycleBinWindow>(), &first);
  EXPECT_FALSE(first.isMinimized());
  EXPECT_EQ(TextOf(first, "人事名_编辑框"), "子");
  // Counts the top-level recycle-bin windows to show that no second one was made.
  int open = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    open += qobject_cast<RecycleBinWindow*>(widget) != nullptr;
  }
  EXPECT_EQ(open, 1);

  first.close();
  // Runs the pending deferred deletions, so the closed window is gone before the side menu opens
  // the next one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(ChooseSideMenuItem(*main, 4, 0));
  RecycleBinWindow* second = ShownWindow<RecycleBinWindow>();
  ASSERT_NE(second, nullptr);
  // An empty name box shows that this is a fresh window and not the earlier one shown again.
  EXPECT_EQ(TextOf(*second, "人事名_编辑框"), "");
  EXPECT_EQ(ListColumn(RecycleList(*second), 1), std::vector<std::string>{"子"});
}

}  // namespace
