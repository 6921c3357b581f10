#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtTranslations() {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
    qWarning("Qt's Chinese translations (qtbase_zh_CN.qm) are not in %s", qPrintable(folder));
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}
