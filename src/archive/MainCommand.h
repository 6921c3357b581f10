#pragma once

// What the main window's menu bar and side menu can ask for. The main window runs the
// commands of its own folder; the program connects the ones that open windows of other
// folders (accounts, recycle bin, maintenance, notices).
enum class MainCommand {
  ShowPersonList,
  ShowOperationLogList,
  ShowFullRecord,
  OpenNewRecordWindow,
  RecycleSelectedRecord,
  OpenEditRecordWindow,
  ClearPersonnelArchive,
  OpenStatisticsWindow,
  OpenDepartmentsWindow,
  OpenSearchWindow,
  OpenSearchByIdNumber,
  OpenSearchByName,
  OpenSearchByGender,
  RefreshRecords,
  RefreshLog,
  ClearOperationLog,
  ExitProgram,
  SwitchUser,
  OpenAccountsWindow,
  OpenRegistrationWindow,
  OpenAboutWindow,
  OpenExportProgressWindow,
  OpenColourSettingsWindow,
  OpenDatabaseSettingsWindow,
  OpenGeneralSettingsWindow,
  OpenOtherSettingsWindow,
  ClearDatabase,
  OpenRecycleBinWindow,
  OpenUpdateLink,
};
