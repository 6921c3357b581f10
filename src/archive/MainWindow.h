#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/Session.h"
#include "archive/BannerPlaces.h"
#include "archive/MainCommand.h"
#include "archive/PersonDetails.h"
#include "archive/PersonnelDatabase.h"
#include "archive/RecordCard.h"
#include "archive/RecordRecycling.h"
#include "platform/OneWindow.h"

namespace Ui {
class MainWindow;
}

class ArchiveLists;
class ArchiveSideWindows;
class EditRecordWindow;
class NewRecordWindow;
class QAction;
class QPoint;
class ReadPool;

// The window in which the operator works on the archive: the person and log lists on
// page "标准模式", the record card on page "完整模式", the menu bar and the side menu.
// Creating it checks that the database is open and fills the lists; closing it ends the
// program.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `database` is the program's one connection, opened afresh for each new window by
  // the program; when it is not open the window reports error 04 and starts no further.
  // `reads` reads what takes long (the lists' keys, searches, counts) in the background.
  MainWindow(Session& session, PersonnelDatabase& database, ReadPool& reads,
             QWidget* parent = nullptr);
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

  // False when the database was not open at creation: nothing of the start ran.
  bool StartedOverDatabase() const { return startedOverDatabase_; }

  // --- what other windows ask of this one after their changes ---
  void RefillMainLists();
  // Also refills the log list and lets pending window events run before it returns.
  void RefillPersonList();
  void RefillOperationLogList();
  // Reloads the card for the person selected in the list.
  void FillRecordCard();
  // The details that activating a person row (double click, Enter) read last.
  const PersonDetails& SelectedRecordBuffer() const { return recycling_->SelectedRecordBuffer(); }

  // --- what the exports of the record card read ---
  // The card on page "完整模式": its contents, its picture and its photo-export group.
  RecordCard& Card() { return *card_; }
  const RecordCard& Card() const { return *card_; }
  // True while page "完整模式" is shown: the card export runs only from there.
  bool ShowsFullRecordPage() const;

  // --- what the remote banners fill ---
  ::BannerPlaces BannerPlaces();

 public slots:
  // The database file was replaced or emptied: every 编号 read before may name another
  // person now. The card empties, the selected and the card's record are forgotten, an open
  // edit window lets its chosen record go and an open departments window its departments.
  void ForgetReadRecords();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The pages of modeTabs.
  static constexpr int kStandardPage = 0;  // "标准模式": the lists
  static constexpr int kFullPage = 1;      // "完整模式": the record card
  // The narrowest client area: the quick search's controls beside the side menu.
  static constexpr int kSmallestClientWidth = 800;

  void SetUpLists();
  void ConnectMenus();
  void ConnectSideMenu();
  void SetOwnCommandHandlers();
  void InitMainWindow();
  void LayoutMainWindow();
  // The sizes that follow the client area: the page-filling label, the tab control and
  // the lists on its first page.
  void FitFrameToClient();
  void FitListsToPage();
  void ApplyListColours();
  void ShowPersonList();
  void ShowOperationLogList();
  void StoreSelectedPersonId();
  void ClearOperationLog();
  void ShowFullRecord();
  // --- taking persons out of the archive (RecordRecycling) ---
  void RecycleSelectedRecord();
  void ClearPersonnelArchive();
  void LoadSelectedRecordDetails();
  void OpenNewRecordWindow();
  // Opens the edit window, or brings the open one to the front.
  void OpenEditRecordWindow();
  // Lets the new-record window's department choices follow a change of the departments
  // while it is open.
  void RefreshNewRecordDepartmentChoices();

  // --- the quick search above the lists (ArchiveLists) ---
  void SetupQuickSearchFields();

  void ExitFromMenu();
  void PopupRecordMenu(const QPoint& position);
  void PopupRefreshMenu(const QPoint& position);

  Session& session_;
  PersonnelDatabase& database_;
  ReadPool& reads_;
  std::map<MainCommand, std::function<void()>> commandHandlers_;
  std::multimap<MainCommand, QAction*> commandActions_;
  std::set<MainCommand> disabledCommands_;
  bool startedOverDatabase_ = false;
  std::unique_ptr<Ui::MainWindow> ui_;
  // The two lists and the quick search; they go before the window's controls.
  std::unique_ptr<ArchiveLists> lists_;

  std::string selectedRecordId_;
  RecordCard* card_;
  std::unique_ptr<RecordRecycling> recycling_;
  // The one edit window; it deletes itself when closed.
  OneWindow<EditRecordWindow> editRecordWindow_;
  // The new-record window while it is open.
  QPointer<NewRecordWindow> newRecordWindow_;
  // The search, statistics and departments windows beside this one.
  std::unique_ptr<ArchiveSideWindows> sideWindows_;
};
