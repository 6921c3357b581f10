#pragma once

// What a box looks like on screen, read from the pixels it draws.
#include <QColor>
#include <QRect>

class QWidget;

struct DrawnBoxColours {
  QColor background;  // inside the frame, right of any text
  QColor text;        // the pixel that stands out most from the background
};

// Draws `box` as it is and reads its inside (3 pixels in from each edge, clear of the frame).
DrawnBoxColours DrawnColoursOf(QWidget& box);

// Reads a caption (a label, a check box, a button, a group's title) where the operator sees
// it: `area` of `widget` (its whole rectangle when empty) in the drawing of its window.
// The background is the colour most of the area shows; the text, the pixel that stands
// out most from it.
DrawnBoxColours DrawnCaptionColours(QWidget& widget, QRect area = {});

// The WCAG contrast ratio of two colours, from 1 (same) to 21 (black on white).
double ContrastRatio(const QColor& first, const QColor& second);
