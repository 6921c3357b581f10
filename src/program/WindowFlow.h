#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "app/Session.h"
#include "archive/MainWindow.h"

class LoginWindow;

// Wires the windows of a run together: the login window lives for the whole run; a
// sign-in (or a guest entry) opens the main window over it, modal to the application.
class WindowFlow : public QObject {
  Q_OBJECT

 public:
  explicit WindowFlow(Session& session);
  ~WindowFlow() override;

  // Loads the login window, which shows itself.
  void Start();

  LoginWindow* Login() const { return login_.get(); }
  MainWindow* Main() const { return main_; }

 private:
  void OpenMainWindow();

  Session& session_;
  std::unique_ptr<LoginWindow> login_;
  QPointer<MainWindow> main_;
};
