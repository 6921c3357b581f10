#include "maintenance/DatabaseSettingsWindow.h"

#include <QTimer>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "ui_DatabaseSettingsWindow.h"

namespace {

constexpr int kDone = 100;

QTimer* NamedTimer(const char* name, QObject* parent) {
  auto* timer = new QTimer(parent);
  timer->setObjectName(QString::fromUtf8(name));
  return timer;
}

}  // namespace

DatabaseSettingsWindow::DatabaseSettingsWindow(const Session& session,
                                               std::function<bool()> reopenRebuiltDatabase,
                                               QWidget* parent)
    : QDialog(parent),
      session_(session),
      reopenRebuiltDatabase_(std::move(reopenRebuiltDatabase)),
      ui_(std::make_unique<Ui::DatabaseSettingsWindow>()) {
  ui_->setupUi(this);
  setFixedSize(size());
  groups_ = {{
      {RebuildTarget::RecordDatabase, ui_->进度条1, NamedTimer("时钟1", this), 100},
      {RebuildTarget::AccountStore, ui_->进度条2, NamedTimer("时钟2", this), 1},
      {RebuildTarget::SettingsFile, ui_->进度条3, NamedTimer("时钟3", this), 1},
  }};

  using Step = void (DatabaseSettingsWindow::*)();
  const std::array<std::pair<QPushButton*, Step>, 3> starts = {{
      {ui_->按钮1, &DatabaseSettingsWindow::RebuildRecordDatabaseStep},
      {ui_->按钮2, &DatabaseSettingsWindow::RebuildAccountStoreStep},
      {ui_->按钮3, &DatabaseSettingsWindow::RebuildSettingsFileStep},
  }};
  for (size_t group = 0; group < groups_.size(); ++group) {
    connect(starts[group].first, &QPushButton::clicked, this, starts[group].second);
    connect(groups_[group].timer, &QTimer::timeout, this, starts[group].second);
  }
  // A guest may not change accounts: a new account store would, and so would a new
  // settings file, which allows registration again.
  ui_->按钮2->setEnabled(!session_.guestSession);
  ui_->按钮3->setEnabled(!session_.guestSession);
}

DatabaseSettingsWindow::~DatabaseSettingsWindow() = default;

void DatabaseSettingsWindow::RebuildRecordDatabaseStep() { RunRebuildStep(groups_[0]); }

void DatabaseSettingsWindow::RebuildAccountStoreStep() { RunRebuildStep(groups_[1]); }

void DatabaseSettingsWindow::RebuildSettingsFileStep() { RunRebuildStep(groups_[2]); }

void DatabaseSettingsWindow::RunRebuildStep(RebuildGroup& group) {
  // A group that is done rebuilds again only in a window opened afresh.
  if (group.bar->value() >= kDone) return;
  if (session_.guestSession && group.target != RebuildTarget::RecordDatabase) return;
  // The first step starts the timer, later ones restart it.
  group.timer->start(group.intervalMs);
  group.bar->setValue(group.bar->value() + 1);
  if (group.bar->value() != kDone) return;
  // Stopped before any box or file work: a tick while a box is open must not start the
  // work a second time.
  group.timer->stop();
  RebuildGroupFile(group);
}

void DatabaseSettingsWindow::RebuildGroupFile(const RebuildGroup& group) {
  const WindowDialogs dialogs(*this);
  const std::filesystem::path& folder = session_.programFolder;
  const std::filesystem::path target = RebuildTargetPath(folder, group.target);
  if (group.target == RebuildTarget::AccountStore && FileExists(target)) {
    dialogs.ShowMessageBox(QStringLiteral("加载完成，文件已被重建？"), BoxStyle::InformationIcon);
  }
  if (!RebuildFromTemplate(folder, group.target)) {
    qWarning("rebuild of %s failed", target.c_str());
    dialogs.ShowMessageBox(QStringLiteral("重建失败"), BoxStyle::ErrorIcon);
    return;
  }
  switch (group.target) {
    case RebuildTarget::RecordDatabase:
      // A new file that the program cannot open is no rebuild the operator can work on.
      if (reopenRebuiltDatabase_ && !reopenRebuiltDatabase_()) {
        qWarning("the rebuilt %s does not open", target.c_str());
        dialogs.ShowMessageBox(QStringLiteral("重建失败"), BoxStyle::ErrorIcon);
        return;
      }
      dialogs.ShowMessageBox(QStringLiteral("已完成数据库重建"), BoxStyle::InformationIcon);
      break;
    case RebuildTarget::AccountStore:
      emit accountStoreRebuilt();
      break;
    case RebuildTarget::SettingsFile:
      break;
  }
}
