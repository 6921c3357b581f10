#include "support/Captions.h"

#include <QFontMetrics>
#include <QLabel>

QRect DrawnTextRect(const QLabel& label) {
  const QFontMetrics metrics(label.font());
  const int margin = label.margin();
  const QRect contents = label.contentsRect().adjusted(margin, margin, -margin, -margin);
  const QString text = label.text();
  const int flags = int(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0);
  const QRect box = metrics.boundingRect(contents, flags, text);
  if (label.wordWrap() || text.contains(u'\n')) return box;
  // One line: the glyphs' own extent from the pen position, which is the box's left edge
  // on the baseline. A full-width colon's blank half may fall outside; its dots may not.
  const QRect ink = metrics.boundingRect(text);
  return ink.translated(box.left(), box.top() + metrics.ascent());
}

namespace {

// Where a widget paints, in its parent's coordinates: a transparent text label only
// where its text is, any other widget its whole rectangle.
QRect PaintedRect(const QWidget& widget) {
  const auto* label = qobject_cast<const QLabel*>(&widget);
  if (label && !label->autoFillBackground() && label->frameShape() == QFrame::NoFrame &&
      label->pixmap().isNull() && !label->testAttribute(Qt::WA_StyledBackground)) {
    return label->text().isEmpty() ? QRect() : DrawnTextRect(*label).translated(label->pos());
  }
  return widget.geometry();
}

}  // namespace

QStringList CaptionsNotReadWhole(const QWidget& window, const QStringList& except) {
  QStringList faults;
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    const QString name = label->objectName();
    if (label->text().isEmpty() || label->isHidden() || except.contains(name)) {
      continue;
    }
    const QRect drawn = DrawnTextRect(*label);
    if (!label->rect().contains(drawn)) {
      faults << QStringLiteral("%1: cut off (text %2,%3 %4x%5 in %6x%7)")
                    .arg(name)
                    .arg(drawn.x())
                    .arg(drawn.y())
                    .arg(drawn.width())
                    .arg(drawn.height())
                    .arg(label->width())
                    .arg(label->height());
    }
    for (const QWidget* outer = label->parentWidget(); outer; outer = outer->parentWidget()) {
      if (!outer->rect().contains(QRect(label->mapTo(outer, drawn.topLeft()), drawn.size()))) {
        faults.push_back(name + ": cut off by " + outer->objectName());
      }
      if (outer->isWindow()) break;
    }
    // Siblings later in their parent's list are drawn over the label; those before it
    // show through its text unless the label paints its own background.
    const QObjectList& siblings = label->parentWidget()->children();
    const qsizetype own = siblings.indexOf(label);
    for (qsizetype i = 0; i < siblings.size(); ++i) {
      const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
      if (i == own || !sibling || sibling->isHidden() ||
          !PaintedRect(*sibling).intersects(drawn.translated(label->pos()))) {
        continue;
      }
      if (i > own) {
        faults << name + ": painted over by " + sibling->objectName();
      } else if (!label->autoFillBackground()) {
        faults << name + ": drawn across " + sibling->objectName();
      }
    }
  }
  return faults;
}
