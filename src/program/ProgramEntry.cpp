#include "program/ProgramEntry.h"

#include <QApplication>
#include <QIcon>

#include "platform/Files.h"
#include "platform/ProgramLook.h"
#include "platform/QtTranslations.h"
#include "platform/Resources.h"
#include "program/WindowFlow.h"

int ProgramEntry(int argc, char** argv) {
  QApplication app(argc, argv);
  // The login window stays loaded, hidden, while the main window is open: only an
  // explicit exit ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  LoadResources();
  ApplyProgramLook();
  InstallQtTranslations();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/quillary-icon.png")));

  ProgramStores stores;
  stores.session.programFolder = ExecutableFolder();
  WindowFlow flow(stores);
  flow.Start();
  QApplication::exec();
  return 0;
}
