// The windows beside the main window that work on the archive: the search window, the
// statistics window and the departments window. There is one of each at most; asking
// for an open one brings it to the front.
#include "archive/ArchiveLists.h"
#include "archive/DepartmentsWindow.h"
#include "archive/MainWindow.h"
#include "archive/SearchWindow.h"
#include "archive/StatisticsWindow.h"

SearchWindow& MainWindow::ShowSearchWindow() {
  return searchWindow_.Show([this] {
    auto* window = new SearchWindow(this);
    connect(window, &SearchWindow::searchChanged, this, &MainWindow::FillPersonListFromSearch);
    connect(window, &SearchWindow::closing, this, &MainWindow::RefillPersonList);
    // The person list stays empty from the opening until the first search.
    lists_->ShowPersonMatches(std::nullopt, {});
    return window;
  });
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
  statisticsWindow_.Show([this] {
    return new StatisticsWindow(database_, static_cast<int>(lists_->ListedPersonCount()), this);
  });
}

void MainWindow::OpenDepartmentsWindow() {
  departmentsWindow_.Show([this] {
    auto* window = new DepartmentsWindow(session_, database_, this);
    connect(window, &DepartmentsWindow::departmentsChanged, this,
            &MainWindow::RefreshNewRecordDepartmentChoices);
    return window;
  });
}
