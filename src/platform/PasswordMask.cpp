#include "platform/PasswordMask.h"

#include <QLineEdit>
#include <QProxyStyle>

namespace {

class AsteriskMaskStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

}  // namespace

void MaskWithAsterisks(QLineEdit& box) {
  box.setEchoMode(QLineEdit::Password);
  // A box takes its mask from its style when the style changes, so it is set as the
  // box's own style; the box owns it.
  auto* style = new AsteriskMaskStyle;
  style->setParent(&box);
  box.setStyle(style);
}
