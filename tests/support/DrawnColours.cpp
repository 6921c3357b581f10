#include "support/DrawnColours.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

double Channel(double value) {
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
  return (lighter + 0.05) / (darker + 0.05);
}

DrawnBoxColours DrawnColoursOf(QWidget& box) {
  const QImage drawn = box.grab().toImage();
  DrawnBoxColours colours;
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
