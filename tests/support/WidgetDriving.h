#pragma once

// Finding, reading and driving a window's controls by their objectName, as the operator
// would, and writing the small real pictures that windows show.
#include <QAbstractItemView>
#include <QColor>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// The named control; a missing one throws, which fails the test that asked for it.
template <typename T>
T& Control(const QWidget& parent, const char* name) {
  T* control = parent.findChild<T*>(QString::fromUtf8(name));
  if (!control) throw std::runtime_error(std::string("no control ") + name);
  return *control;
}

// The text an edit box, multi-line box, combo or label shows.
QString TextOf(const QWidget& form, const char* name);

// Waits until a list that reads its rows in the background has them all (its `complete`
// property); a list without one has them at once. False when that does not happen within a
// minute.
bool WaitUntilComplete(const QAbstractItemModel& model);

// Every cell of one column of a list view, top to bottom, as shown once it has all its
// rows.
std::vector<std::string> ListColumn(const QAbstractItemView& list, int column);

// Replaces the text of an edit box, multi-line box or editable combo.
void Type(const QWidget& form, const char* name, const QString& text);

void Click(const QWidget& window, const char* button);

// Puts `text` on the clipboard and pastes it with Ctrl+V at the end of the named edit
// box, multi-line box or editable combo, as the operator does.
void PasteAtEnd(const QWidget& form, const char* name, const QString& text);

// True when the named picture box shows a picture.
bool ShowsPicture(const QWidget& window, const char* picture);

// Writes a small picture of one colour in `format` ("BMP", "PNG") and returns its path.
std::string WritePicture(const std::filesystem::path& file, const QColor& colour,
                         const char* format);
