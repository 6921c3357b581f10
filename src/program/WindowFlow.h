#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "program/ProgramStores.h"

class LoginWindow;
class MainWindow;

// Wires the windows of a run together: the login window lives for the whole run; a
// sign-in (or a guest entry) opens the main window over it, modal to the application,
// and the main window's commands that belong to other folders open their windows here.
class WindowFlow : public QObject {
  Q_OBJECT

 public:
  explicit WindowFlow(ProgramStores& stores);
  ~WindowFlow() override;

  // Loads the login window, which shows itself.
  void Start();

 private:
  void OpenMainWindow();

  ProgramStores& stores_;
  std::unique_ptr<LoginWindow> login_;
  QPointer<MainWindow> main_;
};
