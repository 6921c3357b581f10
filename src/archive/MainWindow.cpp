/*
 * Builds the main archive window and routes every menu bar and side menu request through one
 * command table. Each request becomes a MainCommand, and RunCommand looks up its handler. The
 * window's own routines and those of ArchiveSideWindows are entered at construction, and any other
 * command does nothing until the program sets a handler for it. The constructor order matters: the
 * card before the recycling helper, the helpers before the handlers and menus, and the database
 * check last. Resize event filters keep the tab control and both lists fitted to the client area
 * once the first layout has run.
 */
#include "archive/MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QTableView>
#include <algorithm>

#include "app/AppSettingsFile.h"
#include "archive/ArchiveLists.h"
#include "archive/ArchiveSideWindows.h"
#include "archive/EditRecordWindow.h"
#include "archive/NewRecordWindow.h"
#include "archive/RecordId.h"
#include "archive/WindowsColour.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/ProgramExit.h"
#include "ui_MainWindow.h"

MainWindow::MainWindow(Session& session, PersonnelDatabase& database, ReadPool& reads,
                       QWidget* parent)
    : QMainWindow(parent),
      session_(session),
      database_(database),
      reads_(reads),
      ui_(std::make_unique<Ui::MainWindow>()) {
  ui_->setupUi(this);
  // Created before SetUpLists because RecordRecycling takes a reference to the card.
  card_ = new RecordCard(*ui_, database_, this);
  LimitMultiLineBoxes(*this, kRecordCardBoxes);
  // The designed place: uic keeps only the size of a top-level window.
  move(50, 50);
  // No smaller than the side menu's designed height, so that all its groups stay in
  // reach; the lists fit themselves to the rest.
  centralWidget()->setMinimumSize(kSmallestClientWidth, ui_->卷帘式菜单1->geometry().bottom() + 1);
  // SetUpLists has to come before the handlers: the side-window handlers call through
  // sideWindows_, which it creates.
  SetUpLists();
  SetOwnCommandHandlers();
  ConnectMenus();
  ConnectSideMenu();
  // Runs last, so a closed database still leaves a window whose menus are connected but whose
  // lists stay empty and whose layout never ran.
  InitMainWindow();
}

MainWindow::~MainWindow() = default;

// Only a close by the operator ends the program: deleting the window from code (switching
// user) does not come here.
void MainWindow::closeEvent(QCloseEvent* event) {
  // The close is accepted before the exit with code 0.
  event->accept();
  ExitProgram(0);
}

void MainWindow::SetUpLists() {
  // The lists get the quick search's text box 编辑框13 and field combo 组合框1 along with the two table
  // views; RecordRecycling and ArchiveSideWindows both take the lists_ created here, so it must
  // come first.
  lists_ = std::make_unique<ArchiveLists>(database_, reads_, *ui_->personList, *ui_->logList,
                                          *ui_->编辑框13, *ui_->组合框1);
  recycling_ =
      std::make_unique<RecordRecycling>(session_, database_, *lists_, *ui_->personList, *card_);
  sideWindows_ = std::make_unique<ArchiveSideWindows>(session_, database_, reads_, *lists_, *this);
  connect(sideWindows_.get(), &ArchiveSideWindows::departmentsChanged, this,
          &MainWindow::RefreshNewRecordDepartmentChoices);
  // Keeps selectedRecordId_ following the current row, so the card, recycling and detail reads all
  // work from the same 编号.
  connect(ui_->personList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &MainWindow::StoreSelectedPersonId);
  connect(ui_->personList, &QAbstractItemView::activated, this,
          &MainWindow::LoadSelectedRecordDetails);
  connect(ui_->personList, &QWidget::customContextMenuRequested, this,
          &MainWindow::PopupRecordMenu);
  connect(ui_->logList, &QWidget::customContextMenuRequested, this, &MainWindow::PopupRefreshMenu);
}

void MainWindow::SetOwnCommandHandlers() {
  using enum MainCommand;
  // Two commands map to routines of a different name: RefreshRecords to RefillPersonList, and
  // ExitProgram to ExitFromMenu.
  const std::pair<MainCommand, void (MainWindow::*)()> own[] = {
      {ShowPersonList, &MainWindow::ShowPersonList},
      {ShowOperationLogList, &MainWindow::ShowOperationLogList},
      {ShowFullRecord, &MainWindow::ShowFullRecord},
      {OpenNewRecordWindow, &MainWindow::OpenNewRecordWindow},
      {RecycleSelectedRecord, &MainWindow::RecycleSelectedRecord},
      {OpenEditRecordWindow, &MainWindow::OpenEditRecordWindow},
      {ClearPersonnelArchive, &MainWindow::ClearPersonnelArchive},
      {RefreshRecords, &MainWindow::RefillPersonList},
      {RefreshLog, &MainWindow::RefillOperationLogList},
      {ClearOperationLog, &MainWindow::ClearOperationLog},
      {ExitProgram, &MainWindow::ExitFromMenu},
  };
  for (const auto& [command, routine] : own) {
    // The member pointer is copied into the lambda, so each handler calls its own routine on this
    // window.
    SetCommandHandler(command, [this, routine = routine] { (this->*routine)(); });
  }
  // The windows beside this one: one of each, kept by ArchiveSideWindows.
  const std::pair<MainCommand, void (ArchiveSideWindows::*)()> beside[] = {
      {OpenStatisticsWindow, &ArchiveSideWindows::OpenStatisticsWindow},
      {OpenDepartmentsWindow, &ArchiveSideWindows::OpenDepartmentsWindow},
      {OpenSearchWindow, &ArchiveSideWindows::OpenSearchWindow},
      {OpenSearchByIdNumber, &ArchiveSideWindows::OpenSearchByIdNumber},
      {OpenSearchByName, &ArchiveSideWindows::OpenSearchByName},
      {OpenSearchByGender, &ArchiveSideWindows::OpenSearchByGender},
  };
  for (const auto& [command, routine] : beside) {
    // sideWindows_ is read when the command runs, not when the handler is made.
    SetCommandHandler(command, [this, routine = routine] { (sideWindows_.get()->*routine)(); });
  }
}

void MainWindow::SetCommandHandler(MainCommand command, std::function<void()> handler) {
  // Replaces any earlier handler for the same command, which lets the program override the
  // window's own handlers.
  commandHandlers_[command] = std::move(handler);
}

void MainWindow::RunCommand(MainCommand command) {
  // Checked before the lookup, so a disabled command stays silent even if the side menu, which has
  // no greyed state, asks for it.
  if (disabledCommands_.contains(command)) return;
  const auto handler = commandHandlers_.find(command);
  // A command with no handler, such as SwitchUser before the program connects it, is ignored.
  if (handler != commandHandlers_.end()) handler->second();
}

void MainWindow::SetCommandEnabled(MainCommand command, bool enabled) {
  if (enabled) {
    disabledCommands_.erase(command);
  } else {
    disabledCommands_.insert(command);
  }
  // A multimap because one command can have several actions: OpenDepartmentsWindow greys both the
  // new-department and the modify-department items, and OpenSearchWindow greys both search items.
  const auto [first, last] = commandActions_.equal_range(command);
  for (auto entry = first; entry != last; ++entry) entry->second->setEnabled(enabled);
}

void MainWindow::ConnectMenus() {
  using enum MainCommand;
  // "完整模式刷新" has no action.
  const std::pair<QAction*, MainCommand> items[] = {
      {ui_->switchUserAction, SwitchUser},
      {ui_->recordSearchAction, OpenSearchWindow},
      {ui_->exportAction, OpenExportProgressWindow},
      {ui_->exitAction, ExitProgram},
      {ui_->showFullRecordAction, ShowFullRecord},
      {ui_->newRecordAction, OpenNewRecordWindow},
      {ui_->recycleRecordAction, RecycleSelectedRecord},
      {ui_->editRecordAction, OpenEditRecordWindow},
      {ui_->statisticsAction, OpenStatisticsWindow},
      {ui_->clearArchiveAction, ClearPersonnelArchive},
      {ui_->newDepartmentAction, OpenDepartmentsWindow},
      {ui_->modifyDepartmentAction, OpenDepartmentsWindow},
      {ui_->searchByIdNumberAction, OpenSearchByIdNumber},
      {ui_->searchByNameAction, OpenSearchByName},
      {ui_->searchByGenderAction, OpenSearchByGender},
      {ui_->moreSearchAction, OpenSearchWindow},
      {ui_->colourSettingsAction, OpenColourSettingsWindow},
      {ui_->databaseSettingsAction, OpenDatabaseSettingsWindow},
      {ui_->generalSettingsAction, OpenGeneralSettingsWindow},
      {ui_->clearLogAction, ClearOperationLog},
      {ui_->clearDatabaseAction, ClearDatabase},
      {ui_->recycleBinAction, OpenRecycleBinWindow},
      {ui_->refreshRecordsAction, RefreshRecords},
      {ui_->refreshLogAction, RefreshLog},
      {ui_->accountsAction, OpenAccountsWindow},
      {ui_->registrationAction, OpenRegistrationWindow},
      {ui_->aboutAction, OpenAboutWindow},
      {ui_->updateAction, OpenUpdateLink},
  };
  for (const auto& [action, command] : items) {
    // Recorded so that SetCommandEnabled can find every action of a command later.
    commandActions_.emplace(command, action);
    // The click goes through RunCommand, so the disabled set and the current handler are checked
    // at each trigger.
    connect(action, &QAction::triggered, this, [this, command = command] { RunCommand(command); });
  }
}

void MainWindow::ConnectSideMenu() {
  // Each page of the side toolbox is taken as a QListWidget; the clicked item's row becomes the
  // item number.
  for (int group = 0; group < ui_->卷帘式菜单1->count(); ++group) {
    auto* items = qobject_cast<QListWidget*>(ui_->卷帘式菜单1->widget(group));
    connect(items, &QListWidget::itemClicked, this, [this, group, items](QListWidgetItem* item) {
      DispatchSideMenuItem(group, items->row(item));
    });
  }
}

void MainWindow::DispatchSideMenuItem(int group, int item) {
  using enum MainCommand;
  struct SideMenuItem {
    int group;
    int item;
    MainCommand command;
  };
  // Searched linearly on each click. For example, group 2 item 1 runs OpenSearchByName.
  // OpenOtherSettingsWindow is reachable only from here, and OpenExportProgressWindow only from
  // the menu bar.
  static constexpr SideMenuItem kItems[] = {
      {0, 0, ShowPersonList},              // 档案总揽
      {0, 1, ShowOperationLogList},        // 档案操作记录
      {0, 2, OpenAccountsWindow},          // 帐户管理
      {0, 3, SwitchUser},                  // 切换用户
      {0, 4, ExitProgram},                 // 退出系统
      {1, 0, OpenNewRecordWindow},         // 档案添加
      {1, 1, RecycleSelectedRecord},       // 档案删除
      {1, 2, OpenEditRecordWindow},        // 档案修改
      {1, 3, ClearPersonnelArchive},       // 清空人事库
      {1, 4, OpenStatisticsWindow},        // 人事统计
      {1, 5, OpenDepartmentsWindow},       // 部门管理
      {2, 0, OpenSearchByIdNumber},        // 身份证查询
      {2, 1, OpenSearchByName},            // 人事名查询
      {2, 2, OpenSearchByGender},          // 性别查询
      {2, 3, OpenSearchWindow},            // 更多查询
      {3, 0, OpenColourSettingsWindow},    // 主题设置
      {3, 1, OpenDatabaseSettingsWindow},  // 数据库设置
      {3, 2, OpenGeneralSettingsWindow},   // 配置设置
      {3, 3, OpenOtherSettingsWindow},     // 其他设置
      {3, 4, ClearOperationLog},           // 清除操作记录
      {4, 0, OpenRecycleBinWindow},        // 回收站
  };
  for (const SideMenuItem& entry : kItems) {
    if (entry.group == group && entry.item == item) {
      RunCommand(entry.command);
      return;
    }
  }
}

void MainWindow::InitMainWindow() {
  // The program opened the database for this window just before creating it.
  if (!database_.IsOpen()) {
    // Shows error 04 and stops, leaving startedOverDatabase_ false: no lists filled, no layout, no
    // resize filters, no colours and no session time.
    WindowDialogs(*this).ShowMessageBox("连接失败,数据库文件不存在，错误代码04", BoxStyle::ErrorIcon);
    return;
  }
  startedOverDatabase_ = true;
  RefillPersonList();
  LayoutMainWindow();
}

void MainWindow::LayoutMainWindow() {
  // The window is not shown yet: its layout has to run for the client area to have its
  // final size.
  layout()->activate();
  // Needs the activated layout's client size, hence after activate().
  FitFrameToClient();
  // Keeps the group box's vertical place and sets it against the left edge.
  ui_->分组框7->move(0, ui_->分组框7->y());
  // From now on the frame follows the client area, and the lists their page, at every
  // size the operator gives the window.
  centralWidget()->installEventFilter(this);
  // Installed only after the first fit, so resize events before it trigger no refitting.
  ui_->standardModePage->installEventFilter(this);
  RefillMainLists();
  ApplyListColours();
  // Set only when the start completes, after the lists are filled.
  session_.sessionTime = CurrentDateText();
}

void MainWindow::FitFrameToClient() {
  const QSize client = centralWidget()->size();
  // The label 标签1 keeps its width and takes the full client height.
  ui_->标签1->resize(ui_->标签1->width(), client.height());
  // The tab control ends at the client area's right edge rather than a side menu's width
  // beyond it, so that its page is all on the window.
  ui_->modeTabs->resize(client.width() - ui_->modeTabs->x(), client.height());
  // Runs after the tab control is resized, because the list height is derived from the tab
  // control's height.
  FitListsToPage();
}

void MainWindow::FitListsToPage() {
  // The designed places where they fit; but a list never reaches below its page, nor
  // under the right banner: its last rows and its scroll bar have to be seen and reached.
  const QSize page = ui_->standardModePage->size();
  const int height = ui_->modeTabs->height() - ui_->topBannerPicture->height();
  const int bannerLeft = ui_->rightBannerPicture->x();
  const auto place = [&](QWidget& list, int top, int width) {
    // Width is the least of the designed width, the banner's left edge and the page width. Height
    // is the least of the tab height minus the top banner and the room below the list's top, with
    // both floored at 0. For example, with tabs 700 high, a banner 100 high and a page 650 high,
    // the person list at 147 gets min(600, 503) = 503.
    list.setGeometry(0, top, std::max(0, std::min({width, bannerLeft, page.width()})),
                     std::max(0, std::min(height, page.height() - top)));
  };
  place(*ui_->personList, 147, 882);
  // The log list's designed width is whatever the tab control leaves beside the right banner.
  place(*ui_->logList, 149, ui_->modeTabs->width() - ui_->rightBannerPicture->width());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == centralWidget()) {
      FitFrameToClient();
    } else if (watched == ui_->standardModePage) {
      FitListsToPage();
    }
  }
  // Every event, resizes included, still goes on to the base filter, so nothing is swallowed here.
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ApplyListColours() {
  const std::filesystem::path& folder = session_.programFolder;
  // All three colours are read from the settings file in the program folder and converted from
  // their Windows form.
  const QColor background = FromWindowsColour(
      AppSettingsFile::ReadColour(folder, AppSettingsFile::kListBackgroundColour));
  const QColor textBackground = FromWindowsColour(
      AppSettingsFile::ReadColour(folder, AppSettingsFile::kTextBackgroundColour));
  const QColor text =
      FromWindowsColour(AppSettingsFile::ReadColour(folder, AppSettingsFile::kTextColour));
  // A style sheet of the list's own: the skin's sheet would put its own palette in place
  // of one set on the list.
  const QString sheet = QStringLiteral("QTableView { background-color: %1; color: %2; }")
                            .arg(background.name(), text.name());
  for (QTableView* list : {ui_->personList, ui_->logList}) list->setStyleSheet(sheet);
  // The text background goes to the cells through the list model rather than the style sheet.
  lists_->SetCellBackground(textBackground);
}

void MainWindow::ShowPersonList() {
  ui_->personList->show();
  // Only the person list hides 透明标签1; the log list's view leaves it as it is.
  ui_->透明标签1->hide();
  ui_->logList->hide();
  ui_->modeTabs->setCurrentIndex(kStandardPage);
  // Must come after the show and hide calls: the quick search decides its fields by whether the
  // person list is hidden.
  SetupQuickSearchFields();
}

void MainWindow::ShowOperationLogList() {
  ui_->logList->show();
  ui_->personList->hide();
  ui_->modeTabs->setCurrentIndex(kStandardPage);
  SetupQuickSearchFields();
}

void MainWindow::PopupRecordMenu(const QPoint& position) {
  ui_->recordMenu->popup(ui_->personList->viewport()->mapToGlobal(position));
}

void MainWindow::PopupRefreshMenu(const QPoint& position) {
  ui_->refreshMenu->popup(ui_->logList->viewport()->mapToGlobal(position));
}

void MainWindow::ExitFromMenu() { ExitProgram(0); }

void MainWindow::OpenNewRecordWindow() {
  // Modal and on the stack: exec returns only when the form closes, and newRecordWindow_, a
  // QPointer, turns null when the window is destroyed at the end of this function.
  NewRecordWindow window(session_, database_, this);
  newRecordWindow_ = &window;
  // Fires only when the operator chooses to go on after a save; the log list and the card are
  // refreshed only if the save wrote its log entry.
  connect(&window, &NewRecordWindow::continuedAfterSave, this, [this](bool logEntryWritten) {
    RefillPersonList();
    if (logEntryWritten) {
      RefillOperationLogList();
      RefillPersonList();
      FillRecordCard();
    } else {
      RefillPersonList();
    }
  });
  window.exec();
}

void MainWindow::OpenEditRecordWindow() {
  editRecordWindow_.Show([this] {
    // The factory runs only when no edit window is open; its recordSaved refreshes the person
    // list.
    auto* window = new EditRecordWindow(session_, database_, this);
    connect(window, &EditRecordWindow::recordSaved, this, &MainWindow::RefillPersonList);
    return window;
  });
}

void MainWindow::RefreshNewRecordDepartmentChoices() {
  // Does nothing unless the new-record form is open at that moment.
  if (newRecordWindow_) newRecordWindow_->FillDepartmentChoices();
}

// --- the two lists ---

void MainWindow::RefillMainLists() { lists_->RefillMainLists(); }

void MainWindow::RefillPersonList() { lists_->RefillPersonList(); }

void MainWindow::RefillOperationLogList() { lists_->RefillOperationLogList(); }

void MainWindow::SetupQuickSearchFields() { lists_->SetupQuickSearchFields(); }

void MainWindow::StoreSelectedPersonId() {
  const QModelIndex current = ui_->personList->currentIndex();
  selectedRecordId_ = current.isValid() ? lists_->PersonIdAt(current.row()) : "";
}

void MainWindow::ClearOperationLog() {
  const WindowDialogs dialogs(*this);
  // Only an explicit Yes goes on; any other answer leaves the log untouched.
  if (dialogs.ShowMessageBox("确认清空操作记录？", BoxStyle::QuestionIcon | BoxStyle::YesNo) !=
      BoxAnswer::Yes) {
    return;
  }
  if (!database_.ClearOperationLog()) {
    // On failure the list keeps showing the old log.
    dialogs.ShowMessageBox("执行失败，错误代码07", BoxStyle::Plain);
    return;
  }
  dialogs.ShowMessageBox("执行成功", BoxStyle::Plain);
  RefillOperationLogList();
}

// --- the record card ---

bool MainWindow::ShowsFullRecordPage() const { return ui_->modeTabs->currentIndex() == kFullPage; }

BannerPlaces MainWindow::BannerPlaces() {
  return {ui_->topBannerPicture, ui_->rightBannerPicture, ui_->rightBanner1Picture,
          ui_->rightBanner2Picture, ui_->bannerHyperlink};
}

void MainWindow::ShowFullRecord() {
  ui_->modeTabs->setCurrentIndex(kFullPage);
  FillRecordCard();
}

void MainWindow::FillRecordCard() {
  // No person selected or no such person: the card keeps what it shows.
  if (const std::optional<int64_t> id = ParseRecordId(selectedRecordId_)) card_->Fill(*id);
}

// --- taking persons out of the archive ---

void MainWindow::RecycleSelectedRecord() {
  // The standard page recycles from the person list, and any other page recycles from the record
  // card.
  recycling_->RecycleSelectedRecord(ui_->modeTabs->currentIndex() == kStandardPage
                                        ? RecordRecycling::Source::PersonList
                                        : RecordRecycling::Source::RecordCard);
}

void MainWindow::ClearPersonnelArchive() { recycling_->ClearPersonnelArchive(); }

void MainWindow::LoadSelectedRecordDetails() {
  recycling_->LoadSelectedRecordDetails(selectedRecordId_);
}

void MainWindow::ForgetReadRecords() {
  selectedRecordId_.clear();
  recycling_->ForgetSelectedRecordBuffer();
  card_->Clear();
  // Open() yields null when no edit window exists, and then there is nothing to release.
  if (EditRecordWindow* edit = editRecordWindow_.Open()) edit->ForgetChosenRecord();
  // The side windows let their own read records go last, after the main window's state is cleared.
  sideWindows_->ForgetReadRecords();
}
