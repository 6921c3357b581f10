#include "maintenance/ColourSettingsWindow.h"

#include "platform/ProgramLook.h"
#include "ui_ColourSettingsWindow.h"

ColourSettingsWindow::ColourSettingsWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ColourSettingsWindow>()) {
  ui_->setupUi(this);
  // The disabled group only shows the settings in use: its captions must read.
  ShowCaptionsReadablyWhileDisabled(*ui_->分组框1);
  setFixedSize(size());
}

ColourSettingsWindow::~ColourSettingsWindow() = default;
