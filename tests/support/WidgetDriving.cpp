/*
 * Drives and reads controls found by object name through Control, dispatching on each control's
 * actual type. TextOf and Type handle line edits, plain-text edits and combos, and TextOf also
 * reads labels; any other type throws std::runtime_error. PasteAtEnd goes through the clipboard
 * and real key presses, so the control's own paste handling runs.
 */
#include "support/WidgetDriving.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

QString TextOf(const QWidget& form, const char* name) {
  QWidget& control = Control<QWidget>(form, name);
  if (auto* edit = qobject_cast<QLineEdit*>(&control)) return edit->text();
  if (auto* multiLine = qobject_cast<QPlainTextEdit*>(&control)) return multiLine->toPlainText();
  if (auto* combo = qobject_cast<QComboBox*>(&control)) return combo->currentText();
  if (auto* label = qobject_cast<QLabel*>(&control)) return label->text();
  throw std::runtime_error(std::string("no text in control ") + name);
}

// A read's first step on a thread of the pool opens that thread's connection and derives
// its key, which on a loaded machine under a sanitizer takes seconds.
constexpr int kLongestReadMs = 60 * 1000;

// A model with no complete property counts as complete at once; one that has it is waited on for
// up to a minute, and the result tells whether it got there.
bool WaitUntilComplete(const QAbstractItemModel& model) {
  return QTest::qWaitFor(
      [&] {
        const QVariant complete = model.property("complete");
        return !complete.isValid() || complete.toBool();
      },
      kLongestReadMs);
}

std::vector<std::string> ListColumn(const QAbstractItemView& list, int column) {
  std::vector<std::string> cells;
  const QAbstractItemModel& model = *list.model();
  // The wait's result is ignored, so a model still incomplete after the limit is read as it
  // stands.
  WaitUntilComplete(model);
  for (int row = 0; row < model.rowCount(); ++row) {
    cells.push_back(model.index(row, column).data().toString().toStdString());
  }
  return cells;
}

void Type(const QWidget& form, const char* name, const QString& text) {
  QWidget& control = Control<QWidget>(form, name);
  if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
    edit->setText(text);
  } else if (auto* multiLine = qobject_cast<QPlainTextEdit*>(&control)) {
    multiLine->setPlainText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
    combo->setEditText(text);
  } else {
    throw std::runtime_error(std::string("cannot type into control ") + name);
  }
}

void Click(const QWidget& window, const char* button) {
  QTest::mouseClick(&Control<QPushButton>(window, button), Qt::LeftButton);
}

void PasteAtEnd(const QWidget& form, const char* name, const QString& text) {
  auto& control = Control<QWidget>(form, name);
  // An editable combo takes its keys in its edit box.
  auto* combo = qobject_cast<QComboBox*>(&control);
  // An editable combo takes the keys in its line edit; a combo without one takes them itself.
  QWidget& box = combo && combo->lineEdit() ? *combo->lineEdit() : control;
  QApplication::clipboard()->setText(text);
  box.setFocus();
  const bool multiLine = qobject_cast<QPlainTextEdit*>(&box) != nullptr;
  // In a plain-text edit Ctrl+End goes to the end of the whole text, where End alone stops at the
  // end of the line.
  QTest::keyClick(&box, Qt::Key_End, multiLine ? Qt::ControlModifier : Qt::NoModifier);
  QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
}

bool ShowsPicture(const QWidget& window, const char* picture) {
  return !Control<QLabel>(window, picture).pixmap().isNull();
}

std::string WritePicture(const std::filesystem::path& file, const QColor& colour,
                         const char* format) {
  // A 12 by 8 image of one colour; a failed save fails the test, but the path is returned anyway.
  QImage image(12, 8, QImage::Format_RGB32);
  image.fill(colour);
  EXPECT_TRUE(image.save(QString::fromStdString(file.string()), format)) << file;
  return file.string();
}
