#include "platform/LimitedTextBox.h"

#include <QMimeData>
#include <QTextCursor>
#include <algorithm>

namespace {

// Code points of `text`; a surrogate pair counts once.
int CodePoints(const QString& text) {
  int count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate())) ++count;
  }
  return count;
}

// The first `count` code points of `text`, never half a surrogate pair.
QString FirstCodePoints(const QString& text, int count) {
  qsizetype end = 0;
  for (int taken = 0; end < text.size() && taken < count; ++taken) {
    end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate()
               ? 2
               : 1;
  }
  return text.left(end);
}

}  // namespace

LimitedTextBox::LimitedTextBox(QWidget* parent) : QPlainTextEdit(parent) {}

int LimitedTextBox::Length() const { return CodePoints(toPlainText()); }

void LimitedTextBox::insertFromMimeData(const QMimeData* source) {
  if (maxLength_ <= 0 || !source || !source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
    return;
  }
  const int before = Length();
  const int room = maxLength_ - (before - CodePoints(textCursor().selectedText()));
  // Only the part that fits is handed on; the rest is never laid out.
  QMimeData fitting;
  fitting.setText(FirstCodePoints(source->text(), std::max(room, 0)));
  QPlainTextEdit::insertFromMimeData(&fitting);
  DropExcess(before);
}

void LimitedTextBox::keyPressEvent(QKeyEvent* event) {
  const int before = maxLength_ > 0 ? Length() : 0;
  QPlainTextEdit::keyPressEvent(event);
  DropExcess(before);
}

void LimitedTextBox::inputMethodEvent(QInputMethodEvent* event) {
  const int before = maxLength_ > 0 ? Length() : 0;
  QPlainTextEdit::inputMethodEvent(event);
  DropExcess(before);
}

void LimitedTextBox::DropExcess(int lengthBefore) {
  if (maxLength_ <= 0) return;
  const QString text = toPlainText();
  const int length = CodePoints(text);
  // Text that was already longer (a stored value shown whole) loses nothing it had.
  const int excess = std::min(length - maxLength_, length - lengthBefore);
  if (excess <= 0) return;
  QTextCursor cursor = textCursor();
  const int end = cursor.position();
  int start = end;
  for (int dropped = 0; dropped < excess && start > 0; ++dropped) {
    start -=
        start > 1 && text[start - 1].isLowSurrogate() && text[start - 2].isHighSurrogate() ? 2 : 1;
  }
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  setTextCursor(cursor);
}
