/*
 * Gives GoogleTest readable forms of QString, QStringList and QColor, so failed assertions show
 * quoted UTF-8 text, a braced list and the colour's name.
 */
#pragma once

// Shows Qt texts readably in assertion messages.
#include <QColor>
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{';
  // The first item gets no comma, so a list of a and b prints as {"a", "b"}.
  for (qsizetype i = 0; i < texts.size(); ++i)
    *out << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
  *out << '}';
}

inline void PrintTo(const QColor& colour, std::ostream* out) {
  *out << colour.name().toStdString();
}
