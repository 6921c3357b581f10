#pragma once

#include <QColor>

// A Windows colour value (red in the low byte, then green, then blue) as the settings
// file stores it; the high byte is ignored.
QColor FromWindowsColour(int value);
