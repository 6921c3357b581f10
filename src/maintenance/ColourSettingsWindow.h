#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class ColourSettingsWindow;
}

// "背景设置": shows the colour settings in a disabled group; neither its menu "颜色" nor
// any control changes anything. The list colours come only from date/date.ini.
class ColourSettingsWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ColourSettingsWindow(QWidget* parent = nullptr);
  ~ColourSettingsWindow() override;

 private:
  std::unique_ptr<Ui::ColourSettingsWindow> ui_;
};
