/*
 * Puts the resource style sheet on the application; an unreadable sheet is skipped.
 */
#include "platform/Skin.h"

#include <QApplication>
#include <QFile>

void ApplySkin() {
  QFile sheet(QStringLiteral(":/skin.qss"));
  if (!sheet.open(QIODevice::ReadOnly)) return;
  qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

// Any non-empty application style sheet counts.
bool IsSkinApplied() { return !qApp->styleSheet().isEmpty(); }
