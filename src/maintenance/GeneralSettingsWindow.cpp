/*
 * Builds the dialog from its generated form and fixes its size to the form's size.
 */
#include "maintenance/GeneralSettingsWindow.h"

#include "ui_GeneralSettingsWindow.h"

GeneralSettingsWindow::GeneralSettingsWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::GeneralSettingsWindow>()) {
  ui_->setupUi(this);
  setFixedSize(size());
}

GeneralSettingsWindow::~GeneralSettingsWindow() = default;
