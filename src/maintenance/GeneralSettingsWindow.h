#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class GeneralSettingsWindow;
}

// "综合设置": nineteen check boxes and an administrator box that store and apply nothing;
// what the operator ticks or types is gone when the window closes. Registration is
// switched in the accounts window.
class GeneralSettingsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit GeneralSettingsWindow(QWidget* parent = nullptr);
  ~GeneralSettingsWindow() override;

 private:
  std::unique_ptr<Ui::GeneralSettingsWindow> ui_;
};
