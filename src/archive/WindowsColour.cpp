/*
 * Unpacks a Windows colour integer's low three bytes into a QColor.
 */
#include "archive/WindowsColour.h"

QColor FromWindowsColour(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}
