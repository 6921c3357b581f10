#include "maintenance/ColourSettingsWindow.h"

#include "ui_ColourSettingsWindow.h"

ColourSettingsWindow::ColourSettingsWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ColourSettingsWindow>()) {
  ui_->setupUi(this);
  setFixedSize(size());
}

ColourSettingsWindow::~ColourSettingsWindow() = default;
