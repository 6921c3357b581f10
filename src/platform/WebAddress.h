#pragma once

#include <QString>
#include <QUrl>

// Only http and https addresses are read from or opened: any other scheme (file:,
// javascript:, ...) could reach local files or run code.
bool IsWebAddress(const QUrl& url);

// Parses an address held as text the way a browser parses what it is given: control
// characters and spaces at either end are dropped and tabs and line breaks inside are
// removed, so that a text file's CR LF does not end up percent-encoded in the address.
QUrl ParseWebAddress(const QString& text);
