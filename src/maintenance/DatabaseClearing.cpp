/*
 * Asks for a warned Yes, then empties the archive tables, reporting the outcome in boxes owned by
 * owner.
 */
#include "maintenance/DatabaseClearing.h"

#include "platform/Dialogs.h"

bool ClearDatabase(PersonnelDatabase& database, QWidget& owner) {
  const WindowDialogs dialogs(owner);
  if (dialogs.ShowMessageBox(QStringLiteral("格式化后数据不可恢复，请确认是否进行此操作"),
                             BoxStyle::WarningIcon | BoxStyle::YesNo) != BoxAnswer::Yes) {
    // Any answer but Yes leaves the tables untouched.
    return false;
  }
  if (!database.EmptyArchiveTables()) {
    dialogs.ShowMessageBox(QStringLiteral("格式化失败"), BoxStyle::Plain);
    return false;
  }
  dialogs.ShowMessageBox(QStringLiteral("数据库已经格式化"), BoxStyle::InformationIcon);
  return true;
}
