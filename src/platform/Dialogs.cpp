#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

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

}  // namespace

Dialogs& Dialogs::Current() {
  static QtDialogs realDialogs;
  return installedDialogs ? *installedDialogs : realDialogs;
}

void Dialogs::Install(Dialogs* dialogs) { installedDialogs = dialogs; }

BoxAnswer QtDialogs::ShowMessageBox(const QString& text, BoxStyle style) {
  const bool yesNo = HasButtons(style, BoxStyle::YesNo);
  QMessageBox box(QtIconOf(style), QStringLiteral("Quillary"), text,
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  QApplication::activeWindow());
  const int pressed = box.exec();
  if (!yesNo) return BoxAnswer::Ok;
  return pressed == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

QString QtDialogs::ShowOpenFileDialog(const QString& filter) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                      ToQtNameFilter(filter));
}

QString QtDialogs::BrowseForFolder(const QString& title) {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title);
}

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
