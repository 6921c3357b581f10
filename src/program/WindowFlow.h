#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "program/ProgramStores.h"

class LoginWindow;
class MainWindow;

// Wires the windows of a run together: the login window lives for the whole run; a
// sign-in, a guest entry or a registration answered "log in now" opens the main window
// over it, modal to the application, and the main window's commands that belong to other
// folders open their windows here.
class WindowFlow : public QObject {
  Q_OBJECT

 public:
  explicit WindowFlow(ProgramStores& stores);
  ~WindowFlow() override;

  // Loads the login window, which shows itself.
  void Start();

  // Ends the operator's session without ending the program: the main window goes (its
  // close handler, which would end the program, does not run) and the login window comes
  // back with empty boxes. After a session entered straight from a registration it
  // offers to end the program instead.
  void SwitchUser();

 private:
  void OpenRegistrationFromLogin();
  void EnterSession(bool guest);
  void OpenMainWindow();

  ProgramStores& stores_;
  std::unique_ptr<LoginWindow> login_;
  QPointer<MainWindow> main_;
  // A main window switched away from, until the event loop has deleted it.
  QPointer<MainWindow> leavingMain_;
};
