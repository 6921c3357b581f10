#include "platform/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

Dialogs* installedDialogs = nullptr;

QMessageBox::Icon IconOf(int flags) {
  switch (flags & 0x70) {
    case Dialogs::kErrorIcon:
      return QMessageBox::Critical;
    case Dialogs::kQuestionIcon:
      return QMessageBox::Question;
    case Dialogs::kWarningIcon:
      return QMessageBox::Warning;
    case Dialogs::kInformationIcon:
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

int QtDialogs::ShowMessageBox(const QString& text, int flags) {
  const bool yesNo = (flags & 0x0f) == kYesNo;
  QMessageBox box(IconOf(flags), QStringLiteral("Quillary"), text,
                  yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                  QApplication::activeWindow());
  const int pressed = box.exec();
  if (!yesNo) return kAnswerOk;
  return pressed == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
}

QString QtDialogs::ShowOpenFileDialog(const QString& filter) {
  return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), QString(),
                                      ToQtNameFilter(filter));
}

QString QtDialogs::BrowseForFolder() {
  return QFileDialog::getExistingDirectory(QApplication::activeWindow());
}

QString ToQtNameFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    filters << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
  }
  return filters.join(QStringLiteral(";;"));
}
