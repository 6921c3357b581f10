/*
 * Builds the about dialog from its generated form and fixes the dialog at the size that form lays
 * out.
 */
#include "accounts/AboutWindow.h"

#include "ui_AboutWindow.h"

AboutWindow::AboutWindow(QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::AboutWindow>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  setAttribute(Qt::WA_DeleteOnClose);
}

AboutWindow::~AboutWindow() = default;
