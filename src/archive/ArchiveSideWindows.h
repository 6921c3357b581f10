#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "archive/PersonnelRecord.h"
#include "platform/OneWindow.h"

class ArchiveLists;
class DepartmentsWindow;
class PersonnelDatabase;
class QWidget;
class ReadPool;
class SearchWindow;
class StatisticsWindow;
struct Session;

// The windows beside the main window that work on the archive: the search window, the
// statistics window and the departments window. There is one of each at most; asking
// for an open one brings it to the front.
class ArchiveSideWindows : public QObject {
  Q_OBJECT

 public:
  // The windows are children of `mainWindow`; the search fills `lists`' person list.
  ArchiveSideWindows(Session& session, PersonnelDatabase& database, ReadPool& reads,
                     ArchiveLists& lists, QWidget& mainWindow);

  void OpenSearchWindow();
  void OpenSearchByIdNumber();
  void OpenSearchByName();
  void OpenSearchByGender();
  void OpenStatisticsWindow();
  void OpenDepartmentsWindow();
  // The database file was replaced or emptied: an open departments window lets go of the
  // departments it listed.
  void ForgetReadRecords();

 signals:
  // The departments window added, renamed or deleted a department.
  void departmentsChanged();

 private:
  // Opens the search window, or brings the open one to the front; its field is left as
  // it is.
  SearchWindow& ShowSearchWindow();
  void FillPersonListFromSearch(std::optional<PersonColumn> column, const QString& text);

  Session& session_;
  PersonnelDatabase& database_;
  ReadPool& reads_;
  ArchiveLists& lists_;
  QWidget& mainWindow_;
  // Each deletes itself when closed.
  OneWindow<SearchWindow> searchWindow_;
  OneWindow<StatisticsWindow> statisticsWindow_;
  OneWindow<DepartmentsWindow> departmentsWindow_;
};
