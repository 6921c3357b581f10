/*
 * Installs the real Qt file dialogs with Qt's translations for a test's lifetime, and reads what
 * an open file dialog shows. ReadNextFileDialog posts a zero-delay timer that fires when the event
 * loop next runs, so a dialog opened right after the call, through its own modal loop, is already
 * up by then. The timer's callback finds that dialog, turns it to the folder and its detail view,
 * waits for the list to fill, copies the texts into FileDialogTexts and cancels it.
 * MakeBrowsedFolder builds the folder those reads look at.
 */
#include "support/RealFileDialogs.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>

#include "platform/Files.h"
#include "platform/QtTranslations.h"

// previous_ binds to whatever dialogs are installed now so the destructor can put them back; a
// failed translation load is recorded as a failure but the test goes on.
RealFileDialogs::RealFileDialogs() : previous_(Dialogs::Current()) {
  Dialogs::Install(&real_);
  EXPECT_TRUE(InstallQtTranslations());
}

RealFileDialogs::~RealFileDialogs() {
  // Removes each QTranslator child of the application so Qt stops consulting it, then deletes it,
  // whoever installed it.
  for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  // previousLocale_ was default-constructed before InstallQtTranslations ran, so it holds the
  // default locale of that moment.
  QLocale::setDefault(previousLocale_);
  Dialogs::Install(&previous_);
}

namespace {

// Takes the first visible QFileDialog found, where ShownWindow takes the last.
QFileDialog* ShownFileDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
      return dialog;
    }
  }
  return nullptr;
}

// The ASSERT macros here return from Read only, so after a failed one texts.seen stays false and
// the caller still cancels the dialog.
void Read(QFileDialog& dialog, const std::filesystem::path& folder, FileDialogTexts& texts) {
  dialog.setDirectory(QString::fromStdString(folder.string()));
  auto* detailMode = dialog.findChild<QToolButton*>(QStringLiteral("detailModeButton"));
  ASSERT_NE(detailMode, nullptr);
  QTest::mouseClick(detailMode, Qt::LeftButton);
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isVisible()) << "the detail view is shown";

  // The list fills from a background reader; wait until it holds every entry it shows.
  const QAbstractItemModel& model = *list->model();
  // A row counts as filled once its column 2 cell has text; an empty folder never counts, so
  // reading one waits out qWaitFor's default timeout and fails.
  const auto everyEntry = [&] {
    const QModelIndex root = list->rootIndex();
    if (model.rowCount(root) == 0) return false;
    for (int row = 0; row < model.rowCount(root); ++row) {
      if (model.index(row, 2, root).data().toString().isEmpty()) return false;
    }
    return true;
  };
  ASSERT_TRUE(QTest::qWaitFor(everyEntry)) << "the list never showed " << folder;

  texts.seen = true;
  texts.title = dialog.windowTitle();
  QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  // Sorting by screen y puts the captions top to bottom; labels at the same height have no fixed
  // order, since std::sort is not stable.
  std::sort(labels.begin(), labels.end(), [](const QLabel* a, const QLabel* b) {
    return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
  });
  for (const QLabel* label : labels) {
    if (label->isVisible() && !label->text().isEmpty()) texts.labels << label->text();
  }
  for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
    if (button->isVisible()) texts.buttons << button->text();
  }
  // Sorted so the comparison does not depend on the order findChildren returns the buttons in.
  texts.buttons.sort();
  for (const QToolButton* button : dialog.findChildren<QToolButton*>()) {
    if (button->isVisible() && !button->toolTip().isEmpty()) texts.toolTips << button->toolTip();
  }
  for (int column = 0; column < model.columnCount(list->rootIndex()); ++column) {
    if (!list->isColumnHidden(column)) {
      texts.columns << model.headerData(column, Qt::Horizontal).toString();
    }
  }
  const QModelIndex root = list->rootIndex();
  for (int row = 0; row < model.rowCount(root); ++row) {
    QStringList cells;
    // Column 0, the name, is the key of rows, so the cells start at column 1; a repeated name
    // would overwrite the earlier row.
    for (int column = 1; column < model.columnCount(root); ++column) {
      cells << model.index(row, column, root).data().toString();
    }
    texts.rows[model.index(row, 0, root).data().toString()] = cells;
  }
}

}  // namespace

void ReadNextFileDialog(const std::filesystem::path& folder, FileDialogTexts& texts) {
  QTimer::singleShot(0, [folder, &texts] {
    QFileDialog* dialog = ShownFileDialog();
    if (!dialog) {
      ADD_FAILURE() << "no file dialog is shown";
      return;
    }
    Read(*dialog, folder, texts);
    // Cancelling makes the call that opened the dialog return as if the operator had cancelled it.
    dialog->reject();
  });
}

void MakeBrowsedFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "旧照片");
  ASSERT_TRUE(WriteWholeFileAtomically(folder / "名单.txt", "张三\r\n李四\r\n"));
  ASSERT_TRUE(WriteWholeFileAtomically(folder / "照片.jpg", std::string(3000, 'x')));
  const QDateTime changed(QDate(2023, 3, 5), QTime(14, 7));
  for (const char* name : {"旧照片", "名单.txt", "照片.jpg"}) {
    // Access and modification times are both set to one local moment turned into epoch seconds, so
    // all three entries show the same date.
    const utimbuf times{changed.toSecsSinceEpoch(), changed.toSecsSinceEpoch()};
    ASSERT_EQ(::utime((folder / name).c_str(), &times), 0) << name;
  }
}
