/*
 * Accepts only http or https addresses that have a host, and turns address text into a QUrl after
 * trimming its ends and removing tabs and line breaks.
 */
#include "platform/WebAddress.h"

namespace {

// Every code unit up to U+0020 counts: space and all C0 controls, tab, CR and LF among them.
bool IsControlOrSpace(QChar c) { return c.unicode() <= 0x20; }

bool IsTabOrLineBreak(QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

bool IsWebAddress(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QUrl ParseWebAddress(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && IsControlOrSpace(text[begin])) ++begin;
  while (end > begin && IsControlOrSpace(text[end - 1])) --end;
  QString address = text.mid(begin, end - begin);
  address.removeIf(IsTabOrLineBreak);
  return QUrl(address);
}
