#include "platform/ProgramLook.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace {

// The skin's style sheet repeats them.
constexpr const char* kDisabledBoxText = "#4a4a4a";
constexpr const char* kDisabledBoxGround = "#e4e4e4";

}  // namespace

void ApplyProgramLook() {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPixelSize(12);
  QApplication::setFont(font);

  // Disabled boxes here mostly only display (counts, names): their text must read, and
  // their grey ground tells that they take no typing. The skin draws them alike.
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(kDisabledBoxText));
  palette.setColor(QPalette::Disabled, QPalette::Base, QColor(kDisabledBoxGround));
  QApplication::setPalette(palette);
}
