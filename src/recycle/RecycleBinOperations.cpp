// The three operations of the menu "功能选项" that change the bin: restoring the shown
// record, purging the current row and emptying the bin.
#include "app/Session.h"
#include "archive/LogEntries.h"
#include "archive/PersonnelDatabase.h"
#include "archive/RecordForm.h"
#include "archive/TextTableModel.h"
#include "platform/Dialogs.h"
#include "platform/ShownText.h"
#include "platform/StoredText.h"
#include "recycle/RecycleBinWindow.h"
#include "recycle/RecycledRecordBoxes.h"
#include "ui_RecycleBinWindow.h"

// The boxes as they stand, with the shown bin row's photo paths; the bin row goes and the
// restore is logged with it, or nothing is written.
void RecycleBinWindow::RestoreRecycledRecord() {
  const WindowDialogs dialogs(*this);
  // The log keeps the name as stored; the boxes show it as the window does.
  const QString name = StoredTextOf(*ui_->人事名_编辑框);
  bool restored = false;
  if (shownRecord_) {
    PersonnelRecord person = shownRecord_->person;
    ReadFormFields(*this, kRecycledRecordBoxes, person);
    restored = database_.RestoreRecycled(
        *shownRecord_, person,
        MakeLogEntry(session_, LogKind::kRecordRestored, name.toStdString(), LoggedIp::AskedNow));
  }
  if (!restored) {
    dialogs.ShowMessageBox(
        QStringLiteral("‘") + ShownText(name) + QStringLiteral("’还原失败，错误代码22"),
        BoxStyle::ErrorIcon);
    return;
  }
  dialogs.ShowMessageBox(QStringLiteral("‘") + ShownText(name) + QStringLiteral("’还原成功"),
                         BoxStyle::InformationIcon);
  RefreshRecycleList();
  emit recordRestored();
}

// Deletes the list's current row and logs that row's own name, only while the stored row
// still holds what the row shows.
void RecycleBinWindow::PurgeRecycledRecord() {
  const WindowDialogs dialogs(*this);
  const QModelIndex current = ui_->recycleList->currentIndex();
  std::vector<std::string> listedRow;
  if (current.isValid()) {
    const TextTable& rows = recycleModel_->Rows();
    for (int column = 0; column < rows.columnCount; ++column) {
      listedRow.push_back(rows.Cell(current.row(), column));
    }
  }
  const OperationLogEntry entry =
      MakeLogEntry(session_, LogKind::kRecordPurged, listedRow.empty() ? "" : listedRow[1],
                   LoggedIp::TakenAtLogin);
  if (dialogs.ShowMessageBox(QStringLiteral("是否删除？删除后不可恢复！"),
                             BoxStyle::InformationIcon | BoxStyle::YesNo) != BoxAnswer::Yes) {
    return;
  }
  if (listedRow.empty() || !database_.PurgeRecycled(listedRow, entry)) {
    dialogs.ShowMessageBox(QStringLiteral("操作失败,清除时请选择一项被删除资料，错误代码019"),
                           BoxStyle::Plain);
    return;
  }
  dialogs.ShowMessageBox(QStringLiteral("操作成功"), BoxStyle::InformationIcon);
  RefreshRecycleList();
}

// The entry is written with the delete, before the operator reads "执行成功": a bin
// emptied without its entry would not show in the log.
void RecycleBinWindow::EmptyRecycleBin() {
  const WindowDialogs dialogs(*this);
  if (dialogs.ShowMessageBox(QStringLiteral("确定清除回收站资料？"),
                             BoxStyle::QuestionIcon | BoxStyle::YesNo) != BoxAnswer::Yes) {
    return;
  }
  if (!database_.DeleteAllRecycled(
          MakeLogEntry(session_, LogKind::kRecycleBinEmptied, "回收站清空", LoggedIp::AskedNow))) {
    dialogs.ShowMessageBox(QStringLiteral("执行失败，错误代码20"), BoxStyle::ErrorIcon);
    return;
  }
  dialogs.ShowMessageBox(QStringLiteral("执行成功"), BoxStyle::InformationIcon);
  RefreshRecycleList();
  emit binEmptied();
}
