#pragma once

// What an operator does to reach a window: menu items, side-menu items, the windows on
// screen. Header-only, so the benchmarks drive the program the same way the tests do.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QToolBox>
#include <QWidget>

// The shown top-level window of type T (the newest when there are several), or nullptr.
template <typename T>
T* ShownWindow() {
  T* found = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<T*>(widget); window && window->isVisible()) found = window;
  }
  return found;
}

// Chooses a menu item of `window` (the QAction's objectName), as a click on it does.
inline bool ChooseMenuItem(const QWidget& window, const char* action) {
  auto* item = window.findChild<QAction*>(QString::fromUtf8(action));
  if (!item || !item->isEnabled()) return false;
  item->trigger();
  return true;
}

// Opens group `group` of the side menu "卷帘式菜单1" and clicks its item `item`.
inline bool ChooseSideMenuItem(const QWidget& window, int group, int item) {
  auto* sideMenu = window.findChild<QToolBox*>(QStringLiteral("卷帘式菜单1"));
  if (!sideMenu || group >= sideMenu->count()) return false;
  sideMenu->setCurrentIndex(group);
  auto* items = qobject_cast<QListWidget*>(sideMenu->widget(group));
  if (!items || item >= items->count()) return false;
  const QRect place = items->visualItemRect(items->item(item));
  QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, place.center());
  return true;
}

// Clicks the cell (row, column) of a shown list with the left button, scrolling to it
// first as the operator would.
inline void ClickRow(QAbstractItemView& list, int row, int column = 1) {
  const QModelIndex cell = list.model()->index(row, column);
  list.scrollTo(cell);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(cell).center());
}

// Presses Tab (Shift+Tab with `backwards`) on the shown, active `window` until `target`
// has the focus; false when the focus does not reach it.
inline bool TabInto(QWidget& window, const QWidget& target, bool backwards = false) {
  for (int presses = 0; presses < 200; ++presses) {
    if (QApplication::focusWidget() == &target) return true;
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
  }
  return false;
}

// The controls that had the focus just before and just after `list` when the operator
// passed through it with Tab (Shift+Tab with `backwards`): pressed until a press brings
// the focus into the list from another control of `window`, then once more. `after` is
// nullptr when the focus never came into the list, and the list itself when it could not
// leave it.
struct TabPassage {
  QWidget* before = nullptr;
  QWidget* after = nullptr;
};
inline TabPassage TabThrough(QWidget& window, const QWidget& list, bool backwards = false) {
  const auto press = [&window, backwards] {
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab,
                    backwards ? Qt::ShiftModifier : Qt::NoModifier);
  };
  for (int presses = 0; presses < 200; ++presses) {
    QWidget* before = QApplication::focusWidget();
    press();
    if (before != &list && window.isAncestorOf(before) && QApplication::focusWidget() == &list) {
      press();
      return {before, QApplication::focusWidget()};
    }
  }
  return {};
}
