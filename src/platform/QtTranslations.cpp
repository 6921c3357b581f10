#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtTranslations() {
  // What Qt words through the default locale (a file's type in the file dialog) follows
  // the program's language, not the machine's.
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
    qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are not in %s", qPrintable(folder));
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
