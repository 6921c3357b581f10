#pragma once

#include <QString>

// How a stored text is shown. The stores keep every text exactly as typed, control
// characters included; Qt's widgets would show a NUL or another control character as
// nothing at all, or end the text there, so a name could look shorter than it is. Wherever
// the program shows a text read from a store (lists, the record card and forms, the
// departments, the accounts), each control character is shown as a visible stand-in
// instead: C0 controls as their Unicode control pictures (NUL as U+2400 "␀", ...), DEL as
// U+2421 "␡", C1 controls as U+FFFD "�". A multi-line box keeps tabs and line breaks as
// they are; everywhere else they are shown as pictures too. The text itself is never
// changed: what is written back is the stored text (see StoredText.h), and file names
// formed from such a text replace control characters like separators (SafeFileNamePart).
enum class ShownLines {
  SingleLine,  // every control character is shown by its stand-in
  MultiLine,   // tabs, line feeds and carriage returns stay as they are
};

QString ShownText(const QString& stored, ShownLines lines = ShownLines::SingleLine);
