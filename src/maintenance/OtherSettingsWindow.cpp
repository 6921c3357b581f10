/*
 * Shows the stored export folder in the edit box when the window opens and writes the box's text
 * back when the button is pressed, reporting success or failure in a message box; both directions
 * go through ExportSettingsFile in the session's program folder.
 */
#include "maintenance/OtherSettingsWindow.h"

#include "app/ExportSettingsFile.h"
#include "platform/Dialogs.h"
#include "ui_OtherSettingsWindow.h"

OtherSettingsWindow::OtherSettingsWindow(const Session& session, QWidget* parent)
    : QDialog(parent), session_(session), ui_(std::make_unique<Ui::OtherSettingsWindow>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  connect(ui_->按钮1, &QPushButton::clicked, this, &OtherSettingsWindow::SaveExportPath);
  // Runs after setupUi, since it fills the edit box the form creates.
  InitOtherSettingsWindow();
}

OtherSettingsWindow::~OtherSettingsWindow() = default;

void OtherSettingsWindow::InitOtherSettingsWindow() {
  ui_->编辑框1->setText(
      QString::fromStdString(ExportSettingsFile::ReadExportFolder(session_.programFolder)));
}

void OtherSettingsWindow::SaveExportPath() {
  const WindowDialogs dialogs(*this);
  if (ExportSettingsFile::WriteExportFolder(session_.programFolder,
                                            ui_->编辑框1->text().toStdString())) {
    dialogs.ShowMessageBox(QStringLiteral("保存成功"), BoxStyle::InformationIcon);
  } else {
    qWarning("cannot write %s", ExportSettingsFile::PathIn(session_.programFolder).c_str());
    dialogs.ShowMessageBox(QStringLiteral("保存失败"), BoxStyle::QuestionIcon);
  }
}
