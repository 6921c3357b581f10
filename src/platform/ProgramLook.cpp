#include "platform/ProgramLook.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QWidget>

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

void ShowCaptionsReadablyWhileDisabled(QWidget& display) {
  QPalette palette = display.palette();
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText}) {
    palette.setColor(QPalette::Disabled, role, QColor(kDisabledBoxText));
  }
  display.setPalette(palette);
  // The skin's style sheet sets disabled captions below such a group alike.
  display.setProperty("displayOnly", true);
}
