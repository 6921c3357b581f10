#include "maintenance/ExportProgressWindow.h"

#include <QTimer>

#include "app/ExportSettingsFile.h"
#include "archive/RecordCard.h"
#include "maintenance/CardExport.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "ui_ExportProgressWindow.h"

namespace {
constexpr int kDone = 100;
constexpr int kStepIntervalMs = 50;
}  // namespace

ExportProgressWindow::ExportProgressWindow(const Session& session, RecordCard& card,
                                           QWidget* parent)
    : QDialog(parent),
      session_(session),
      card_(card),
      ui_(std::make_unique<Ui::ExportProgressWindow>()),
      timer_(new QTimer(this)) {
  ui_->setupUi(this);
  // The window has no caption. An empty title would not do: the window system shows the
  // program's name in its place, so the title is one blank.
  setWindowTitle(QStringLiteral(" "));
  setFixedSize(size());
  timer_->setObjectName(QStringLiteral("时钟1"));
  connect(timer_, &QTimer::timeout, this, &ExportProgressWindow::ExportProgressStep);
  InitExportProgressWindow();
}

ExportProgressWindow::~ExportProgressWindow() = default;

void ExportProgressWindow::InitExportProgressWindow() {
  exportFolder_ = ExportSettingsFile::ReadExportFolder(session_.programFolder);
  ExportProgressStep();
}

void ExportProgressWindow::ExportProgressStep() {
  ui_->标签1->show();
  // The first step starts the timer, later ones restart it.
  timer_->start(kStepIntervalMs);
  if (ui_->进度条1->value() < kDone) ui_->进度条1->setValue(ui_->进度条1->value() + 1);
  ui_->标签1->repaint();
  ui_->进度条1->repaint();
  FinishExport();
}

void ExportProgressWindow::FinishExport() {
  if (ui_->进度条1->value() != kDone) return;
  // Stopped before the first box, so no further step runs while one is open.
  timer_->stop();
  ui_->标签1->setText(QStringLiteral("处理完毕"));

  const WindowDialogs dialogs(*this);
  if (exportFolder_.empty()) {
    dialogs.ShowMessageBox(QStringLiteral("您没有设置默认导出路径，请在系统设置—其他设置中设置"),
                           BoxStyle::Plain);
  }
  const std::filesystem::path target =
      CardExportFile(session_.programFolder, exportFolder_, card_.PersonName());
  const std::optional<std::string> picture = CardPictureAsJpeg(card_);
  if (picture && WriteWholeFileAtomically(target, *picture)) {
    dialogs.ShowMessageBox(QStringLiteral("文件导出成功"), BoxStyle::InformationIcon);
  } else {
    qWarning("cannot write %s", target.c_str());
    dialogs.ShowMessageBox(QStringLiteral("文件导出失败"), BoxStyle::Plain);
  }
  dialogs.ShowMessageBox(QStringLiteral("处理完毕"), BoxStyle::InformationIcon);
  accept();
}
