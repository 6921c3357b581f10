#pragma once

#include <QUrl>

// Only http and https addresses are read from or opened: any other scheme (file:,
// javascript:, ...) could reach local files or run code.
bool IsWebAddress(const QUrl& url);
