/*
 * Swaps control characters in a copy for visible pictures, keeping tab, LF and CR only in
 * multi-line mode.
 */
#include "platform/ShownText.h"

namespace {

bool KeptInMultiLine(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

QString ShownText(const QString& stored, ShownLines lines) {
  QString shown = stored;
  for (QChar& ch : shown) {
    const char16_t c = ch.unicode();
    if (c < 0x20) {
      if (lines == ShownLines::MultiLine && KeptInMultiLine(c)) continue;
      // C0 code c maps to U+2400 plus c; for example, tab 0x09 becomes U+2409.
      ch = QChar(char16_t(0x2400 + c));
    } else if (c == 0x7f) {
      ch = QChar(char16_t(0x2421));
    } else if (c >= 0x80 && c <= 0x9f) {
      ch = QChar(char16_t(0xfffd));
    }
  }
  return shown;
}
