#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QWidget>

namespace {

Dialogs* installedDialogs = nullptr;

QMessageBox::Icon QtIconOf(BoxStyle style) {
  switch (IconOf(style)) {
    case BoxStyle::ErrorIcon:
      return QMessageBox::Critical;
    case BoxStyle::QuestionIcon:
      return QMessageBox::Question;
    case BoxStyle::WarningIcon:
      return QMessageBox::Warning;
    case BoxStyle::InformationIcon:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// Gives the activation back to the owner's window once its box or dialog has gone, also
// where no window manager does it.
void ReturnTo(QWidget& window) {
  if (!window.isVisible()) return;
  window.raise();
  window.activateWindow();
}

}  // namespace

Dialogs& Dialogs::Current() {
  static QtDialogs realDialogs;
  return installedDialogs ? *installedDialogs : realDialogs;
}

void Dialogs::Install(Dialogs* dialogs) { installedDialogs = dialogs; }

BoxAnswer QtDialogs::ShowMessageBox(QWidget& owner, const QString& text, BoxStyle style) {
  const bool yesNo = HasButtons(style, BoxStyle::YesNo);
  QMessageBox box(QtIconOf(style), QStringLiteral("Quillary"), text,
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, &owner);
  const int pressed = box.exec();
  ReturnTo(owner);
  if (!yesNo) return BoxAnswer::Ok;
  return pressed == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

QString QtDialogs::ShowOpenFileDialog(QWidget& owner, const QString& filter) {
  const QString chosen =
      QFileDialog::getOpenFileName(&owner, QString(), QString(), ToQtNameFilter(filter));
  ReturnTo(owner);
  return chosen;
}

QString QtDialogs::BrowseForFolder(QWidget& owner, const QString& title) {
  const QString chosen = QFileDialog::getExistingDirectory(&owner, title);
  ReturnTo(owner);
  return chosen;
}

WindowDialogs::WindowDialogs(const QWidget& owner) : window_(*owner.window()) {}

QString ToQtNameFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    const QString& description = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
    // A description that shows its patterns already ("JPG图片(*.JPG)") is what Qt reads
    // them from; adding them again would show them twice.
    const QString shown = QStringLiteral("(%1)").arg(patterns);
    filters << (description.endsWith(shown) ? description
                                            : QStringLiteral("%1 %2").arg(description, shown));
  }
  return filters.join(QStringLiteral(";;"));
}
