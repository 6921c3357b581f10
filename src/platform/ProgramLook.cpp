#include "platform/ProgramLook.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>

namespace {

class ProgramStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void ApplyProgramLook() {
  // A style sheet (the skin, a window's own sheet) draws over this style and keeps it as
  // its base, so the "*" holds with the skin on as well.
  QApplication::setStyle(new ProgramStyle);
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  font.setPixelSize(12);
  QApplication::setFont(font);
}
