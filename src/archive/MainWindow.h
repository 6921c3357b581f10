#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/Session.h"
#include "archive/BannerPlaces.h"
#include "archive/MainCommand.h"
#include "archive/PersonDetails.h"
#include "archive/PersonnelDatabase.h"
#include "archive/RecordCardFields.h"
#include "archive/TextTable.h"

namespace Ui {
class MainWindow;
}

class DepartmentsWindow;
class EditRecordWindow;
class NewRecordWindow;
class QAction;
class QPoint;
class SearchWindow;
class StatisticsWindow;
class TextTableModel;

// The window in which the operator works on the archive: the person and log lists on
// page "标准模式", the record card on page "完整模式", the menu bar and the side menu.
// Creating it opens the database and fills the lists; closing it ends the program.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `database` is the program's one connection: creating the window (re)opens it.
  MainWindow(Session& session, PersonnelDatabase& database, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Gives a command of the menus to a routine outside this window; the latest one holds.
  void SetCommandHandler(MainCommand command, std::function<void()> handler);
  void RunCommand(MainCommand command);
  // Greys out the menu items of a command; a disabled command does nothing, also from
  // the side menu.
  void SetCommandEnabled(MainCommand command, bool enabled);
  // The side menu bar: group and item, both counted from 0. A pair without an action
  // does nothing.
  void DispatchSideMenuItem(int group, int item);

  // False when the database could not be opened at creation: nothing of the start ran.
  bool StartedOverDatabase() const { return startedOverDatabase_; }

  // --- what other windows ask of this one after their changes ---
  void RefillMainLists();
  // Also refills the log list and lets pending window events run before it returns.
  void RefillPersonList();
  void RefillOperationLogList();
  // Reloads the card for the person selected in the list.
  void FillRecordCard();
  // The details that activating a person row (double click, Enter) read last.
  const PersonDetails& SelectedRecordBuffer() const { return selectedRecordBuffer_; }
  // The photo file the card shows in a picture box: what a photo export copies.
  const std::string& CardPhotoPath(CardPhoto photo) const {
    return cardPhotoPaths_[static_cast<int>(photo)];
  }

  // --- what the exports of the record card read ---
  // The card itself: the export takes its picture and finds its photo-export group.
  QWidget& RecordCard();
  // True while page "完整模式" is shown: the card export runs only from there.
  bool ShowsFullRecordPage() const;

  // --- what the remote banners fill ---
  ::BannerPlaces BannerPlaces();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The pages of modeTabs.
  static constexpr int kStandardPage = 0;  // "标准模式": the lists
  static constexpr int kFullPage = 1;      // "完整模式": the record card

  // What a recycle copies and deletes, taken from the list or from the card.
  struct RecycleSource {
    int64_t recordId;
    PersonnelRecord person;
    std::string logSubject;
  };

  void SetUpLists();
  void ConnectMenus();
  void ConnectSideMenu();
  void SetOwnCommandHandlers();
  void InitMainWindow();
  void LayoutMainWindow();
  void ApplyListColours();
  void ShowPersonList();
  void ShowOperationLogList();
  void StoreSelectedPersonId();
  void ClearOperationLog();
  void ShowFullRecord();
  void RecycleSelectedRecord();
  void ClearPersonnelArchive();
  void LoadSelectedRecordDetails();
  // Fills the buffer from the person with this 编号; false (buffer unchanged) when there
  // is no such person.
  bool ReadSelectedRecordFields(const std::string& recordId);
  void OpenNewRecordWindow();
  // Opens the edit window, or brings the open one to the front.
  void OpenEditRecordWindow();
  // Lets the new-record window's department choices follow a change of the departments
  // while it is open.
  void RefreshNewRecordDepartmentChoices();

  // --- the quick search above the lists ---
  void SetUpQuickSearch();
  void SetupQuickSearchFields();
  void RunQuickSearch();
  void FillPersonListFromQuickSearch(std::optional<PersonColumn> column, const std::string& text);
  void FillLogListFromQuickSearch(const std::string& text);
  // Shows the persons whose `column` holds `text`, newest first; no column shows none.
  void ShowPersonMatches(std::optional<PersonColumn> column, const std::string& text);

  // --- the windows that search, count and keep departments; one of each at most ---
  void OpenSearchWindow();
  void OpenSearchByIdNumber();
  void OpenSearchByName();
  void OpenSearchByGender();
  // Opens the search window, or brings the open one to the front; its field is left as
  // it is.
  SearchWindow& ShowSearchWindow();
  void FillPersonListFromSearch(std::optional<PersonColumn> column, const QString& text);
  void OpenStatisticsWindow();
  void OpenDepartmentsWindow();
  static void BringToFront(QWidget& window);
  void ExitFromMenu();
  void PopupRecordMenu(const QPoint& position);
  void PopupRefreshMenu(const QPoint& position);
  // Reads the whole table into the list, unless the list still shows the rows of its
  // last full fill and the database has not changed since: then it shows those rows
  // again, just as a fill that read them would.
  void RefillList(TextTableModel& model, std::optional<uint64_t>& fullFillStamp,
                  TextTable (PersonnelDatabase::*readAllRows)());
  std::optional<RecycleSource> RecycleSourceFromList();
  std::optional<RecycleSource> RecycleSourceFromCard() const;

  Session& session_;
  PersonnelDatabase& database_;
  std::map<MainCommand, std::function<void()>> commandHandlers_;
  std::multimap<MainCommand, QAction*> commandActions_;
  std::set<MainCommand> disabledCommands_;
  bool startedOverDatabase_ = false;
  std::unique_ptr<Ui::MainWindow> ui_;
  TextTableModel* personModel_;
  TextTableModel* logModel_;
  // The database's change stamp when each list was last filled with its whole table;
  // empty while the list shows anything else.
  std::optional<uint64_t> personListFillStamp_;
  std::optional<uint64_t> logListFillStamp_;

  std::string selectedRecordId_;
  PersonDetails selectedRecordBuffer_;
  std::string cardRecordId_;
  std::array<std::string, 3> cardPhotoPaths_;
  // The one edit window; it deletes itself when closed.
  QPointer<EditRecordWindow> editRecordWindow_;
  // The new-record window while it is open.
  QPointer<NewRecordWindow> newRecordWindow_;
  // The windows beside this one; each deletes itself when closed.
  QPointer<SearchWindow> searchWindow_;
  QPointer<StatisticsWindow> statisticsWindow_;
  QPointer<DepartmentsWindow> departmentsWindow_;
};
