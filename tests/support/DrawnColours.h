#pragma once

// What a box looks like on screen, read from the pixels it draws.
#include <QColor>

class QWidget;

struct DrawnBoxColours {
  QColor background;  // inside the frame, right of any text
  QColor text;        // the pixel that stands out most from the background
};

// Draws `box` as it is and reads its inside (3 pixels in from each edge, clear of the frame).
DrawnBoxColours DrawnColoursOf(QWidget& box);

// The WCAG contrast ratio of two colours, from 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& first, const QColor& second);
