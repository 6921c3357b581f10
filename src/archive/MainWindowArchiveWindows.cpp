// The windows beside the main window that work on the archive: the search window, the
// statistics window and the departments window. There is one of each at most; asking
// for an open one brings it to the front.
#include "archive/ArchiveLists.h"
#include "archive/DepartmentsWindow.h"
#include "archive/MainWindow.h"
#include "archive/SearchWindow.h"
#include "archive/StatisticsWindow.h"

namespace {

// A closed window counts as gone: it deletes itself only once the events have run.
template <typename Window>
bool IsOpen(const QPointer<Window>& window) {
  return window && !window->isHidden();
}

}  // namespace

void MainWindow::BringToFront(QWidget& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

SearchWindow& MainWindow::ShowSearchWindow() {
  if (!IsOpen(searchWindow_)) {
    searchWindow_ = new SearchWindow(this);
    connect(searchWindow_, &SearchWindow::searchChanged, this,
            &MainWindow::FillPersonListFromSearch);
    connect(searchWindow_, &SearchWindow::closing, this, &MainWindow::RefillPersonList);
    // The person list stays empty from the opening until the first search.
    lists_->ShowPersonMatches(std::nullopt, {});
  }
  BringToFront(*searchWindow_);
  return *searchWindow_;
}

void MainWindow::OpenSearchWindow() { ShowSearchWindow(); }

void MainWindow::OpenSearchByIdNumber() {
  ShowSearchWindow().SetSearchField(QStringLiteral("身份证"));
}

void MainWindow::OpenSearchByName() { ShowSearchWindow().SetSearchField(QStringLiteral("人事名")); }

void MainWindow::OpenSearchByGender() { ShowSearchWindow().SetSearchField(QStringLiteral("性别")); }

void MainWindow::FillPersonListFromSearch(std::optional<PersonColumn> column, const QString& text) {
  lists_->ShowPersonMatches(column, text.toStdString());
}

void MainWindow::OpenStatisticsWindow() {
  // The total is what the person list shows now, a search result included.
  if (!IsOpen(statisticsWindow_)) {
    statisticsWindow_ =
        new StatisticsWindow(database_, static_cast<int>(lists_->ListedPersonCount()), this);
  }
  BringToFront(*statisticsWindow_);
}

void MainWindow::OpenDepartmentsWindow() {
  if (!IsOpen(departmentsWindow_)) {
    departmentsWindow_ = new DepartmentsWindow(session_, database_, this);
    connect(departmentsWindow_, &DepartmentsWindow::departmentsChanged, this,
            &MainWindow::RefreshNewRecordDepartmentChoices);
  }
  BringToFront(*departmentsWindow_);
}
