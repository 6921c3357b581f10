#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

#include "app/Session.h"
#include "maintenance/Rebuilds.h"

namespace Ui {
class DatabaseSettingsWindow;
}

class QProgressBar;
class QTimer;

// "数据库设置": rebuilds the database, the account store or the settings file from its
// template, each after a progress run of its own. A click on a group's button and a tick
// of its timer run the same step; the file work runs when the bar reaches 100. Once done,
// a group stays done until the window is opened again. In a guest session only the
// database can be rebuilt.
class DatabaseSettingsWindow : public QDialog {
  Q_OBJECT

 public:
  // `reopenRebuiltDatabase` opens the database on a new Date.mdb in place of the old one
  // and tells whether it opened.
  DatabaseSettingsWindow(const Session& session, std::function<bool()> reopenRebuiltDatabase,
                         QWidget* parent = nullptr);
  ~DatabaseSettingsWindow() override;

  void RebuildRecordDatabaseStep();
  void RebuildAccountStoreStep();
  void RebuildSettingsFileStep();

 signals:
  // A new zh.edb replaced the old one (or took the place of a missing one).
  void accountStoreRebuilt();

 private:
  struct RebuildGroup {
    RebuildTarget target;
    QProgressBar* bar;
    QTimer* timer;
    int intervalMs;
  };

  void RunRebuildStep(RebuildGroup& group);
  void RebuildGroupFile(const RebuildGroup& group);

  const Session& session_;
  std::function<bool()> reopenRebuiltDatabase_;
  std::unique_ptr<Ui::DatabaseSettingsWindow> ui_;
  std::array<RebuildGroup, 3> groups_;
};
