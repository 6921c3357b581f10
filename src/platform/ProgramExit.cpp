/*
 * Ends the program through a replaceable handler, or QCoreApplication::exit when none is set.
 */
#include "platform/ProgramExit.h"

#include <QCoreApplication>

namespace {

std::function<void(int)>& Handler() {
  static std::function<void(int)> handler;
  return handler;
}

}  // namespace

void ExitProgram(int code) {
  if (Handler()) {
    // The handler replaces the exit entirely.
    Handler()(code);
    return;
  }
  QCoreApplication::exit(code);
}

void SetProgramExitHandler(std::function<void(int)> handler) { Handler() = std::move(handler); }
