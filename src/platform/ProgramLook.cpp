#include "platform/ProgramLook.h"

#include <QApplication>
#include <QFont>

void ApplyProgramLook() {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPixelSize(12);
  QApplication::setFont(font);
}
