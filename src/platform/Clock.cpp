/*
 * Gives today's date as ISO text, from the system clock unless a replacement function has been
 * set.
 */
#include "platform/Clock.h"

#include <QDate>

namespace {

std::function<std::string()>& Source() {
  static std::function<std::string()> source;
  return source;
}

}  // namespace

std::string CurrentDateText() {
  // An empty function tests false, so clearing the source falls back to the clock.
  if (Source()) return Source()();
  return QDate::currentDate().toString(Qt::ISODate).toStdString();
}

void SetCurrentDateTextSource(std::function<std::string()> source) { Source() = std::move(source); }
