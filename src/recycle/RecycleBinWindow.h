#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "archive/PersonnelRecord.h"

class PersonnelDatabase;
class QPoint;
class TextTableModel;
struct Session;

namespace Ui {
class RecycleBinWindow;
}

// "档案回收站": the persons moved into the recycle bin. The list below shows every bin
// row; the detail area above shows the chosen one with its photos. The menu "功能选项"
// refreshes the list, purges a row, empties the bin or restores the shown record.
// Opened beside the main window, which stays usable.
class RecycleBinWindow : public QMainWindow {
  Q_OBJECT

 public:
  RecycleBinWindow(Session& session, PersonnelDatabase& database, QWidget* parent);
  ~RecycleBinWindow() override;

 public slots:
  // The database file was replaced or emptied: the rows read before may name other
  // records now. The list is read again and the detail area empties, so no restore or
  // purge acts on a record of the file that is gone.
  void ForgetReadRecords();

 signals:
  // A recycled record is back among the persons, and the restore is logged.
  void recordRestored();
  // The bin was emptied; the log may hold a new entry.
  void binEmptied();

 private:
  void InitRecycleBinWindow();
  void RefreshRecycleList();
  void PopupRecycleMenu(const QPoint& position);
  void ShowRecycledRecord();
  void FillRecycledRecordView();
  void RestoreRecycledRecord();
  void PurgeRecycledRecord();
  void EmptyRecycleBin();

  Session& session_;
  PersonnelDatabase& database_;
  std::unique_ptr<Ui::RecycleBinWindow> ui_;
  TextTableModel* recycleModel_;
  // The 编号 text of the list's current row when it last became current.
  std::string selectedRecycledId_;
  // The bin row whose data the detail area shows; none until a row was loaded. A restore
  // takes its key and its photo paths from here, so it never deletes a row whose data it
  // did not insert.
  std::optional<RecycledRecord> shownRecord_;
};
