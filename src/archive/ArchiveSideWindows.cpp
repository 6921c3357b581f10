/*
 * Builds and wires each side window inside the lambda handed to its OneWindow. Searches made in
 * the search window fill the person list, and closing that window refills the list. The
 * departments window's changes are passed on as departmentsChanged. The statistics window gets the
 * person list's row count and source as they stand when it is made.
 */
#include "archive/ArchiveSideWindows.h"

#include "archive/ArchiveLists.h"
#include "archive/DepartmentsWindow.h"
#include "archive/SearchWindow.h"
#include "archive/StatisticsWindow.h"

ArchiveSideWindows::ArchiveSideWindows(Session& session, PersonnelDatabase& database,
                                       ReadPool& reads, ArchiveLists& lists, QWidget& mainWindow)
    : session_(session),
      database_(database),
      reads_(reads),
      lists_(lists),
      mainWindow_(mainWindow) {}

SearchWindow& ArchiveSideWindows::ShowSearchWindow() {
  return searchWindow_.Show([this] {
    auto* window = new SearchWindow(&mainWindow_);
    connect(window, &SearchWindow::searchChanged, this,
            &ArchiveSideWindows::FillPersonListFromSearch);
    // Closing refills the person list with the whole table, and the log list with it, replacing
    // the search result.
    connect(window, &SearchWindow::closing, &lists_, &ArchiveLists::RefillPersonList);
    // The person list stays empty from the opening until the first search.
    lists_.ShowPersonMatches(std::nullopt, {});
    return window;
  });
}

void ArchiveSideWindows::OpenSearchWindow() { ShowSearchWindow(); }

void ArchiveSideWindows::OpenSearchByIdNumber() {
  // The field is set after the window is shown, so an already open search window has its field
  // changed too.
  ShowSearchWindow().SetSearchField(QStringLiteral("身份证"));
}

void ArchiveSideWindows::OpenSearchByName() {
  ShowSearchWindow().SetSearchField(QStringLiteral("人事名"));
}

void ArchiveSideWindows::OpenSearchByGender() {
  ShowSearchWindow().SetSearchField(QStringLiteral("性别"));
}

void ArchiveSideWindows::FillPersonListFromSearch(std::optional<PersonColumn> column,
                                                  const QString& text) {
  lists_.ShowPersonMatches(column, text.toStdString());
}

void ArchiveSideWindows::OpenStatisticsWindow() {
  // The total is what the person list shows now, a search result included.
  statisticsWindow_.Show([this] {
    // The count is empty while the list's keys are still being read; the window then gets the
    // source to count it itself.
    const ArchiveLists::ListedPersons listed = lists_.ListedPersonRows();
    return new StatisticsWindow(reads_, listed.count, listed.source, &mainWindow_);
  });
}

void ArchiveSideWindows::OpenDepartmentsWindow() {
  departmentsWindow_.Show([this] {
    auto* window = new DepartmentsWindow(session_, database_, &mainWindow_);
    connect(window, &DepartmentsWindow::departmentsChanged, this,
            &ArchiveSideWindows::departmentsChanged);
    return window;
  });
}

void ArchiveSideWindows::ForgetReadRecords() {
  // With no departments window open there is nothing to tell.
  if (DepartmentsWindow* departments = departmentsWindow_.Open()) departments->ForgetReadRecords();
}
