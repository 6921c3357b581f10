#pragma once

#include <QDialog>
#include <memory>

#include "app/Session.h"

namespace Ui {
class OtherSettingsWindow;
}

// "其他设置": the folder that receives exported record cards, kept in date/foms.ini.
class OtherSettingsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit OtherSettingsWindow(const Session& session, QWidget* parent = nullptr);
  ~OtherSettingsWindow() override;

  // Stores the folder exactly as typed; nothing checks that it exists.
  void SaveExportPath();

 private:
  void InitOtherSettingsWindow();

  const Session& session_;
  std::unique_ptr<Ui::OtherSettingsWindow> ui_;
};
