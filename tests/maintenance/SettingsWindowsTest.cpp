// "背景设置" and "综合设置": both open from the menus and store nothing.
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include "maintenance/ColourSettingsWindow.h"
#include "maintenance/GeneralSettingsWindow.h"
#include "maintenance/ProgramRunFixture.h"
#include "platform/Skin.h"
#include "support/DrawnColours.h"

namespace {

// Uses the program-run fixture unchanged: each test starts and signs in the real main window and
// then works its menus.
class SettingsWindowsTest : public ProgramRunFixture {};

TEST_F(SettingsWindowsTest, ColourSettingsIsModalAndNothingInItActs) {
  MainWindow& main = StartAndSignIn();
  // Snapshot of every file under the program folder; it is compared again at the end to show that
  // nothing in the window wrote anything.
  const auto before = FolderFiles(folder.Path());
  // Two routes to the same window, the menu bar and the side menu's theme item, and each must open
  // it modally.
  const std::function<void()> entries[] = {
      [&] { ChooseMenuItem(main, "colourSettingsAction"); },
      [&] { ChooseSideMenuItem(main, 3, 0); },  // 主题设置
  };
  for (const auto& entry : entries) {
    // WithModalWindow returns only after the modal window has closed. The lambda runs from a
    // zero-length timer inside the window's event loop, so the EXPECTs in it run while the window
    // is open.
    const bool opened =
        WithModalWindow<ColourSettingsWindow>(entry, [](ColourSettingsWindow& window) {
          EXPECT_EQ(window.windowTitle(), "背景设置");
          EXPECT_EQ(window.width(), 580);
          EXPECT_TRUE(window.isModal()) << "the main window is blocked meanwhile";

          const auto& menu = Control<QMenu>(window, "colourMenu");
          EXPECT_EQ(menu.title(), "颜色");
          QStringList items;
          for (QAction* item : menu.actions()) {
            items << (item->isSeparator() ? "-" : item->text());
            // Each action is triggered, separators included. The end of the test checks that this
            // changed no file and showed no box.
            item->trigger();  // chosen: nothing happens
          }
          EXPECT_EQ(items, (QStringList{"背景颜色", "文本背景颜色", "文本颜色", "-", "还原默认"}));

          const auto& group = Control<QGroupBox>(window, "分组框1");
          EXPECT_EQ(group.title(), "使用中配置(值)");
          EXPECT_FALSE(group.isEnabled());
          // Pairs each control's object name with its expected caption; every one of these
          // controls must also be disabled.
          const struct {
            const char* control;
            const char* text;
          } controls[] = {{"标签1", "背景颜色："},     {"按钮3", "设置"},
                          {"标签3", "文本背景颜色："}, {"按钮4", "设置"},
                          {"标签4", "文本颜色"},       {"按钮1", "设置"},
                          {"选择框1", "默认值"},       {"选择框2", "使用主题"}};
          for (const auto& control : controls) {
            const QWidget& widget = Control<QWidget>(group, control.control);
            // Buttons and check boxes carry their own text; for any other widget, such as a label,
            // the caption is read through TextOf.
            const QString text = qobject_cast<const QAbstractButton*>(&widget)
                                     ? static_cast<const QAbstractButton&>(widget).text()
                                     : TextOf(group, control.control);
            EXPECT_EQ(text, control.text) << control.control;
            EXPECT_FALSE(widget.isEnabled()) << control.control;
          }
          for (const char* box : {"编辑框1", "编辑框2", "编辑框4"}) {
            EXPECT_EQ(Control<QLineEdit>(group, box).size(), QSize(80, 20)) << box;
          }
          // Neither the mouse nor the keyboard reaches the disabled controls.
          auto& defaultValue = Control<QCheckBox>(group, "选择框1");
          // The click lands at x = 6, where the tick mark is drawn, so it would hit the mark if
          // the box took input. It stays unchecked because the box is disabled.
          QTest::mouseClick(&defaultValue, Qt::LeftButton, {},
                            QPoint(6, defaultValue.height() / 2));
          EXPECT_FALSE(defaultValue.isChecked());
          auto& colourBox = Control<QLineEdit>(group, "编辑框2");
          QTest::keyClicks(&colourBox, "255");
          EXPECT_EQ(colourBox.text(), "");
        });
    // False means no ColourSettingsWindow became the active modal widget for this entry.
    EXPECT_TRUE(opened);
  }
  EXPECT_EQ(FolderFiles(folder.Path()), before);
  EXPECT_TRUE(dialogs.Boxes().empty());
}

// The nineteen check boxes and the group each stands in.
const struct {
  // Box n has the object name "选择框n", as built in the loop below.
  int number;
  const char* text;
  // An empty group means the box's parent is the window itself, whose object name is
  // "GeneralSettingsWindow".
  const char* group;  // "" at the top left of the window
} kCheckBoxes[] = {
    {5, "多管理模式", ""},
    {2, "开放注册", "分组框1"},
    {3, "开通文档操作记录", "分组框1"},
    {1, "删除档案自动回收", "分组框1"},
    {4, "数据库流失自动重建 ！", "分组框1"},
    {13, "允许修改", "分组框4"},
    {14, "允许添加", "分组框4"},
    {15, "允许删除", "分组框4"},
    {19, "允许查看", "分组框4"},
    {6, "允许修改", "分组框2"},
    {7, "允许删除", "分组框2"},
    {8, "允许新建", "分组框2"},
    {9, "允许清空档案", "分组框2"},
    {10, "允许清除", "分组框3"},
    {11, "允许还原", "分组框3"},
    {12, "允许清空", "分组框3"},
    {17, "允许新建", "分组框5"},
    {16, "允许修改", "分组框5"},
    {18, "允许删除", "分组框5"},
};

TEST_F(SettingsWindowsTest, GeneralSettingsLeavesTheMainWindowUsableAndStoresNothing) {
  MainWindow& main = StartAndSignIn();
  const auto before = FolderFiles(folder.Path());
  ASSERT_TRUE(ChooseMenuItem(main, "generalSettingsAction"));
  GeneralSettingsWindow* window = ShownWindow<GeneralSettingsWindow>();
  // The ASSERT stops the test before the null window would be dereferenced.
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "综合设置");
  EXPECT_EQ(window->size(), QSize(678, 254));
  EXPECT_FALSE(window->isModal());
  // Non-modal, so the main window stays usable while this window is open.
  EXPECT_NE(QApplication::activeModalWidget(), window);

  // Nineteen matches the nineteen table rows, so no check box goes unchecked by the loop.
  ASSERT_EQ(window->findChildren<QCheckBox*>().size(), 19);
  for (const auto& box : kCheckBoxes) {
    const std::string name = "选择框" + std::to_string(box.number);
    auto& check = Control<QCheckBox>(*window, name.c_str());
    EXPECT_EQ(check.text(), box.text) << name;
    const QString group = std::string(box.group).empty() ? "GeneralSettingsWindow" : box.group;
    EXPECT_EQ(check.parentWidget()->objectName(), group) << name;
    // On its tick mark: a short caption leaves the middle of the box empty.
    QTest::mouseClick(&check, Qt::LeftButton, {}, QPoint(6, check.height() / 2));
    EXPECT_TRUE(check.isChecked()) << name;
  }
  // Groups 3 and 5 sit inside group 2 rather than directly in the window.
  for (const char* group : {"分组框3", "分组框5"}) {
    EXPECT_EQ(Control<QGroupBox>(*window, group).parentWidget()->objectName(), "分组框2");
  }
  EXPECT_EQ(TextOf(*window, "标签1"), "√ 打勾为允许");
  EXPECT_EQ(TextOf(*window, "标签2"), "默认管理员账户：");
  EXPECT_EQ(TextOf(*window, "标签3"), "密码：");
  QTest::keyClicks(&Control<QLineEdit>(*window, "编辑框1"), "root");
  QTest::keyClicks(&Control<QLineEdit>(*window, "编辑框2"), "secret");
  Click(*window, "按钮1");  // 修改: no function

  // The main window still works meanwhile, and a second choice brings back the same window.
  ChooseMenuItem(main, "showFullRecordAction");
  EXPECT_TRUE(main.ShowsFullRecordPage());
  // Side-menu item (3, 2) leads to the same window. Getting the same pointer back shows that a
  // second choice reuses the open instance instead of making another.
  ChooseSideMenuItem(main, 3, 2);
  EXPECT_EQ(ShownWindow<GeneralSettingsWindow>(), window);

  QPointer<GeneralSettingsWindow> closed(window);
  // Closing only posts the deletion. Sending the deferred-delete events makes it happen now, and
  // the null QPointer proves the window was destroyed.
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());
  EXPECT_EQ(FolderFiles(folder.Path()), before);
  EXPECT_TRUE(dialogs.Boxes().empty());

  // Opened again, it shows nothing of what was ticked or typed.
  ChooseMenuItem(main, "generalSettingsAction");
  GeneralSettingsWindow* again = ShownWindow<GeneralSettingsWindow>();
  ASSERT_NE(again, nullptr);
  // A freshly built window must not carry over the ticks set before the close.
  for (QCheckBox* check : again->findChildren<QCheckBox*>()) {
    EXPECT_FALSE(check->isChecked()) << check->objectName().toStdString();
  }
  EXPECT_EQ(TextOf(*again, "编辑框1"), "");
}

// Where a caption's text is drawn: clear of a check box's mark, a button's frame and a
// group's frame, whose lines would otherwise count as the text.
QRect CaptionArea(QWidget& caption) {
  // Returns the rectangle where the caption text is drawn, chosen by widget kind.
  QStyle& style = *caption.style();
  if (auto* group = qobject_cast<QGroupBox*>(&caption)) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    // Both sub-controls are set so the style places the label relative to the group's frame.
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = group->alignment();
    return style.subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
  }
  if (auto* button = qobject_cast<QAbstractButton*>(&caption)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    // The contents rectangle is trimmed by 2 px at the top and bottom, so a 20-px-high area
    // becomes 16 px. This keeps frame and mark lines out of the sampled area.
    return style
        .subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents,
                        &option, button)
        .adjusted(0, 2, 0, -2);
  }
  // A label has no frame or mark, so its whole rectangle is the caption area.
  return caption.rect();
}

// The group only shows the settings in use: its captions, the title included, read as
// clearly as the disabled boxes do, with the skin on and off.
TEST_F(SettingsWindowsTest, ColourSettingsCaptionsReadWithTheSkinOnAndOff) {
  MainWindow& main = StartAndSignIn();
  // The skin is off first and then on, so each style is checked separately.
  for (const bool skin : {false, true}) {
    SCOPED_TRACE(skin ? "skin on" : "skin off");
    // The laid-out folder signs in with the skin on.
    skin ? ApplySkin() : qApp->setStyleSheet(QString());
    const bool opened = WithModalWindow<ColourSettingsWindow>(
        [&] { ChooseMenuItem(main, "colourSettingsAction"); },
        [](ColourSettingsWindow& window) {
          // The window must be exposed before its drawn colours can be read.
          ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
          for (const char* caption : {"分组框1", "标签1", "标签3", "标签4", "选择框1", "选择框2",
                                      "按钮1", "按钮3", "按钮4"}) {
            SCOPED_TRACE(caption);
            QWidget& control = Control<QWidget>(window, caption);
            ASSERT_FALSE(control.isEnabled());
            const DrawnBoxColours drawn = DrawnCaptionColours(control, CaptionArea(control));
            // A ratio of 4.5:1 is the WCAG AA minimum for normal-size text.
            EXPECT_GE(ContrastRatio(drawn.text, drawn.background), 4.5)
                << drawn.text.name().toStdString() << " on "
                << drawn.background.name().toStdString();
          }
        });
    EXPECT_TRUE(opened);
  }
  // Clears the style sheet so later tests do not inherit the skin applied in the last pass.
  qApp->setStyleSheet(QString());
}

}  // namespace
