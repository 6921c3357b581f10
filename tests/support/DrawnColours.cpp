/*
 * Reads colours from drawn pixels and scores them by WCAG contrast. DrawnColoursOf takes one pixel
 * near a box's right edge as its background, and DrawnCaptionColours takes the commonest pixel of
 * an area in its window's drawing. Both then keep, as the text colour, the pixel that contrasts
 * most with that background.
 */
#include "support/DrawnColours.h"

#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

double Channel(double value) {
  // Undoes the sRGB gamma of one channel in 0..1; for example, 0.5 gives about 0.214.
  return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
  return 0.2126 * Channel(colour.redF()) + 0.7152 * Channel(colour.greenF()) +
         0.0722 * Channel(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& first, const QColor& second) {
  const double lighter = std::max(Luminance(first), Luminance(second));
  const double darker = std::min(Luminance(first), Luminance(second));
  // The 0.05 keeps the ratio finite for black: black on white gives 1.05 / 0.05 = 21.
  return (lighter + 0.05) / (darker + 0.05);
}

DrawnBoxColours DrawnColoursOf(QWidget& box) {
  const QImage drawn = box.grab().toImage();
  DrawnBoxColours colours;
  // A point 4 pixels in from the right, halfway down, is taken as clear of the frame and of the
  // text.
  colours.background = drawn.pixelColor(drawn.width() - 4, drawn.height() / 2);
  colours.text = colours.background;
  for (int y = 3; y < drawn.height() - 3; ++y) {
    for (int x = 3; x < drawn.width() - 3; ++x) {
      const QColor pixel = drawn.pixelColor(x, y);
      if (ContrastRatio(pixel, colours.background) >
          ContrastRatio(colours.text, colours.background)) {
        colours.text = pixel;
      }
    }
  }
  return colours;
}

DrawnBoxColours DrawnCaptionColours(QWidget& widget, QRect area) {
  if (area.isEmpty()) area = widget.rect();
  QWidget& window = *widget.window();
  const QImage drawn = window.grab().toImage();
  const QRect place(widget.mapTo(&window, area.topLeft()), area.size());
  QHash<QRgb, int> counts;
  for (int y = place.top(); y <= place.bottom(); ++y) {
    for (int x = place.left(); x <= place.right(); ++x) ++counts[drawn.pixel(x, y)];
  }
  DrawnBoxColours colours;
  const auto mostSeen = std::max_element(counts.cbegin(), counts.cend());
  colours.background = QColor::fromRgb(mostSeen.key());
  colours.text = colours.background;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    const QColor pixel = QColor::fromRgb(it.key());
    if (ContrastRatio(pixel, colours.background) >
        ContrastRatio(colours.text, colours.background)) {
      colours.text = pixel;
    }
  }
  return colours;
}
