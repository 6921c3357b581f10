// The rebuild window, reached from the main window's menus and from the login window
// after error 01, over real files in a temporary program folder.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGroupBox>
#include <QProgressBar>
#include <QTimer>
#include <optional>

#include "accounts/AccountStore.h"
#include "accounts/RegistrationWindow.h"
#include "maintenance/DatabaseSettingsWindow.h"
#include "maintenance/ProgramRunFixture.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/TableFile.h"

namespace {

using Box = ScriptedDialogs::Box;

// Box texts from the rebuilds. kStoreReplaced shows whenever an account store already existed,
// before it is replaced; kRebuildFailed shows when a write fails.
const QString kDatabaseRebuilt = QStringLiteral("已完成数据库重建");
const QString kStoreReplaced = QStringLiteral("加载完成，文件已被重建？");
const QString kRebuildFailed = QStringLiteral("重建失败");

// The three groups: button, bar, timer, the file each rebuilds and the timer's interval.
struct Group {
  const char* button;
  const char* bar;
  const char* timer;
  const char* file;
  int intervalMs;
};
// The database timer ticks every 100 ms; the account and settings timers tick every 1 ms. The
// order of kGroups matches the boxes 分组框1 to 分组框3.
const Group kDatabaseGroup{"按钮1", "进度条1", "时钟1", "Date.mdb", 100};
const Group kAccountGroup{"按钮2", "进度条2", "时钟2", "zh.edb", 1};
const Group kSettingsGroup{"按钮3", "进度条3", "时钟3", "date/date.ini", 1};
const Group kGroups[] = {kDatabaseGroup, kAccountGroup, kSettingsGroup};

namespace fs = std::filesystem;

// Sets the process's file-creation mask for as long as it lives.
class Umask {
 public:
  // umask returns the previous mask, which the destructor puts back, so a test's mask does not
  // carry into later tests.
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }

 private:
  mode_t saved_;
};

// Each click runs one step of the group. The tests use 100 clicks to finish a group, because its
// work runs when the bar reaches 100.
void ClickTimes(const QWidget& window, const char* button, int times) {
  for (int i = 0; i < times; ++i) Click(window, button);
}

void ExpectEveryRebuildOffered(const QWidget& window) {
  for (const Group& group : kGroups) {
    EXPECT_TRUE(Control<QPushButton>(window, group.button).isEnabled()) << group.button;
  }
}

int BarOf(const QWidget& window, const Group& group) {
  return Control<QProgressBar>(window, group.bar).value();
}

QTimer& TimerOf(const QWidget& window, const Group& group) {
  return Control<QTimer>(window, group.timer);
}

// The shipped settings, as GBK bytes.
std::string ShippedSettingsBytes() {
  // The bytes a settings rebuild must write: CRLF lines in GBK encoding, compared byte for byte
  // with the file.
  return *ToGbk(
      "[date]\r\nColor=16777215\r\nTextColor=16777215\r\ntex=真\r\nText=0\r\nCFG=真\r\n"
      "ip=192.168.1.10\r\nzc=真\r\n主题模式=真\r\n");
}

// Lets every write of this process fail past `bytes` bytes, as a full disk would, for
// as long as it lives.
class FileSizeLimit {
 public:
  // Only the soft limit rlim_cur is lowered. With SIGXFSZ ignored, a write past the limit fails
  // with an error instead of ending the process.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Puts back both the saved limit and the SIGXFSZ handler that was in place before.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_;
};

// Adds to ProgramRunFixture a way to open the rebuild window from the menu, and an account store
// with a second account.
class DatabaseSettingsWindowTest : public ProgramRunFixture {
 protected:
  // Opens the window from the menu "系统设置" and works it with `drive`.
  static bool FromMenu(MainWindow& main,
                       const std::function<void(DatabaseSettingsWindow&)>& drive) {
    return WithModalWindow<DatabaseSettingsWindow>(
        [&] { ChooseMenuItem(main, "databaseSettingsAction"); }, drive);
  }

  // A store with the administrator and a clerk (plain passwords, as another program
  // writes them); record 1 remembers the clerk.
  void WriteStoreWithClerk() {
    // Each record lists its values in AccountStore::Fields() order; the admin record's fourth
    // value is "clerk", the account it remembers.
    const auto bytes = TableFile::NewTableBytes(
        AccountStore::Fields(),
        {{"admin", "715", "", "clerk", "", "真"}, {"clerk", "c1", "普通", "", "", "真"}}, 45000.0);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(WriteWholeFileAtomically(folder / "zh.edb", *bytes));
  }
};

TEST_F(DatabaseSettingsWindowTest, MenuAndSideMenuOpenTheWindowAsLaidOut) {
  MainWindow& main = StartAndSignIn();
  // The menu entry and side-menu item (3, 1) must both open the same window with the same layout.
  const std::function<void()> entries[] = {
      [&] { ChooseMenuItem(main, "databaseSettingsAction"); },
      [&] { ChooseSideMenuItem(main, 3, 1); },
  };
  for (const auto& entry : entries) {
    const bool opened = WithModalWindow<DatabaseSettingsWindow>(entry, [](QWidget& window) {
      EXPECT_EQ(window.windowTitle(), "数据库设置");
      EXPECT_EQ(window.size(), QSize(682, 250));
      EXPECT_TRUE(window.isModal());
      // Expected box geometry and button caption per group. Index i also selects kGroups[i], so
      // both arrays must keep the same order.
      const struct {
        const char* box;
        QRect place;
        const char* caption;
      } places[] = {{"分组框1", {5, 0, 672, 80}, "重建档案库"},
                    {"分组框2", {5, 80, 672, 72}, "重建帐户库"},
                    {"分组框3", {5, 152, 672, 64}, "重建配置库"}};
      for (size_t i = 0; i < std::size(places); ++i) {
        const QWidget& box = Control<QGroupBox>(window, places[i].box);
        EXPECT_EQ(box.geometry(), places[i].place) << places[i].box;
        const auto& bar = Control<QProgressBar>(box, kGroups[i].bar);
        const auto& button = Control<QPushButton>(box, kGroups[i].button);
        EXPECT_EQ(bar.size(), QSize(432, 16));
        EXPECT_EQ(bar.value(), 0);
        EXPECT_LT(bar.geometry().right(), button.geometry().left()) << "bar left, button right";
        EXPECT_EQ(button.size(), QSize(80, 32));
        EXPECT_EQ(button.text(), places[i].caption);
        EXPECT_TRUE(button.isEnabled());
        EXPECT_FALSE(TimerOf(window, kGroups[i]).isActive());
      }
    });
    EXPECT_TRUE(opened);
  }
  EXPECT_TRUE(dialogs.Boxes().empty());
}

// Each click moves the bar one step and starts the group's timer. Three clicks leave the bar at 3,
// far from 100, so no file changes and no box shows.
TEST_F(DatabaseSettingsWindowTest, AClickStartsTheGroupsTimerAndThreeQuickClicksMoveItsBarByThree) {
  MainWindow& main = StartAndSignIn();
  // A snapshot of every file in the program folder, compared after the window closes.
  const auto before = FolderFiles(folder.Path());
  FromMenu(main, [](DatabaseSettingsWindow& window) {
    for (const Group& group : kGroups) {
      Click(window, group.button);
      EXPECT_TRUE(TimerOf(window, group).isActive()) << group.timer;
      EXPECT_EQ(TimerOf(window, group).interval(), group.intervalMs) << group.timer;
      ClickTimes(window, group.button, 2);
      EXPECT_EQ(BarOf(window, group), 3) << group.bar;
    }
  });
  EXPECT_EQ(FolderFiles(folder.Path()), before);
  EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(DatabaseSettingsWindowTest, ATickRunsTheSameStepAsAClick) {
  MainWindow& main = StartAndSignIn();
  dialogs.ExpectBox();
  FromMenu(main, [](DatabaseSettingsWindow& window) {
    Click(window, kDatabaseGroup.button);
    QTimer& timer = TimerOf(window, kDatabaseGroup);
    // The click set the bar to 1; 98 timeouts bring it to 99 with the timer still running. The
    // next timeout makes 100, runs the rebuild, stops the timer and shows the box.
    for (int tick = 0; tick < 98; ++tick) QMetaObject::invokeMethod(&timer, "timeout");
    EXPECT_EQ(BarOf(window, kDatabaseGroup), 99);
    EXPECT_TRUE(timer.isActive());
    QMetaObject::invokeMethod(&timer, "timeout");
    EXPECT_EQ(BarOf(window, kDatabaseGroup), 100);
    EXPECT_FALSE(timer.isActive()) << "stopped once the work ran";
  });
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{kDatabaseRebuilt, 64}}));
}

// The timer itself is the behaviour here: one click, and the 1 ms ticks finish the run.
TEST_F(DatabaseSettingsWindowTest, TheTimerRunsTheRebuildToItsEndAfterOneClick) {
  // A settings file that differs from the shipped one, so a finished rebuild shows in its bytes.
  ASSERT_TRUE(WriteWholeFileAtomically(folder / "date/date.ini", "[date]\r\nzc=假\r\n"));
  MainWindow& main = StartAndSignIn();
  FromMenu(main, [](DatabaseSettingsWindow& window) {
    Click(window, kSettingsGroup.button);
    // Waits up to 10000 ms while real 1 ms ticks carry the bar from 1 to 100.
    QTRY_COMPARE_WITH_TIMEOUT(BarOf(window, kSettingsGroup), 100, 10000);
    EXPECT_FALSE(TimerOf(window, kSettingsGroup).isActive());
  });
  EXPECT_EQ(*ReadWholeFile(folder / "date/date.ini"), ShippedSettingsBytes());
}

TEST_F(DatabaseSettingsWindowTest, ADatabaseRebuiltUnderTheOpenMainWindowIsUsedFromThenOn) {
  // Written before the run, so the window's own connection has changed nothing.
  AddPersons({MakePerson("张三"), MakePerson("李四")});
  {
    // A separate connection, closed when the block ends, writes the log entry before the program
    // starts.
    PersonnelDatabase writer;
    ASSERT_TRUE(writer.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
    ASSERT_TRUE(writer.AddLogEntry({"档案添加", "admin", "10.0.0.1", "张三", "2026-01-01"}));
  }
  MainWindow& main = StartAndSignIn();
  ASSERT_EQ(ListColumn(main, "personList", 1), (std::vector<std::string>{"张三", "李四"}));
  ASSERT_EQ(ListColumn(main, "logList", 4), (std::vector<std::string>{"张三"}));

  std::vector<std::string> personsAtTheMessage;
  // Captures the person list while the box is up, to show the lists were refilled before the
  // message appeared.
  dialogs.onBox = [&](const QString&) { personsAtTheMessage = ListColumn(main, "personList", 1); };
  dialogs.ExpectBox();
  FromMenu(main, [&](DatabaseSettingsWindow& window) {
    // 99 clicks stop one step short of the rebuild, so no box has shown yet; the 100th click runs
    // it.
    ClickTimes(window, kDatabaseGroup.button, 99);
    EXPECT_TRUE(dialogs.Boxes().empty());
    Click(window, kDatabaseGroup.button);
  });
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{kDatabaseRebuilt, 64}}));
  EXPECT_TRUE(personsAtTheMessage.empty()) << "the lists show the new database at once";
  EXPECT_TRUE(ListColumn(main, "personList", 1).empty());
  EXPECT_TRUE(ListColumn(main, "logList", 4).empty());

  // The new file opens only with the database password and holds no rows.
  PersonnelDatabase wrong;
  // A password other than the database password must not open the rebuilt file.
  EXPECT_FALSE(wrong.Open(DatabaseFile(), "PASTEK"));
  PersonnelDatabase reader;
  ASSERT_TRUE(reader.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
  EXPECT_EQ(reader.PersonListRows().RowCount(), 0);
  EXPECT_EQ(reader.OperationLogRows().RowCount(), 0);
  EXPECT_TRUE(reader.DepartmentNames().empty());

  // The program's connection is on the new file: a person written there shows.
  ASSERT_TRUE(reader.InsertPerson(MakePerson("王五")));
  ChooseMenuItem(main, "refreshRecordsAction");
  EXPECT_EQ(ListColumn(main, "personList", 1), (std::vector<std::string>{"王五"}));
}

TEST_F(DatabaseSettingsWindowTest, AMissingDatabaseIsRebuiltWithTheConfiguredPasswordAndOpened) {
  std::filesystem::remove(DatabaseFile());
  // The password configured in system.ini differs from the default, so the rebuilt file must be
  // made with "other".
  ASSERT_TRUE(WriteIniValue(folder / "date/system.ini", "system", "DatabasePassword", "other"));
  dialogs.ExpectBox();  // error 04: the main window could not open the database
  MainWindow& main = StartAndSignIn();
  ASSERT_FALSE(main.StartedOverDatabase());

  dialogs.ExpectBox();
  FromMenu(main,
           [](DatabaseSettingsWindow& window) { ClickTimes(window, kDatabaseGroup.button, 100); });
  EXPECT_EQ(dialogs.Boxes().back(), Box(kDatabaseRebuilt, 64));
  EXPECT_TRUE(stores.database.IsOpen());

  PersonnelDatabase withDefault;
  // The default password no longer opens the file, which shows the configured one was used.
  EXPECT_FALSE(withDefault.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
  PersonnelDatabase writer;
  ASSERT_TRUE(writer.Open(DatabaseFile(), "other"));
  ASSERT_TRUE(writer.InsertPerson(MakePerson("王五")));
  ChooseMenuItem(main, "refreshRecordsAction");
  EXPECT_EQ(ListColumn(main, "personList", 1), (std::vector<std::string>{"王五"}));
}

TEST_F(DatabaseSettingsWindowTest, AnExistingStoreIsReportedThenReplacedAndTheOperatorStays) {
  WriteStoreWithClerk();
  StartProgram();
  MainWindow* main = SignIn("clerk", "c1");
  ASSERT_NE(main, nullptr);
  const std::string storeBefore = *ReadWholeFile(folder / "zh.edb");
  // The admin password in system.ini changes after the clerk signs in, so the rebuilt store's
  // admin must take "n3w".
  ASSERT_TRUE(WriteIniValue(folder / "date/system.ini", "system", "AdminPassword", "n3w"));

  std::optional<std::string> storeAtTheMessage;
  // Reading zh.edb while the box is up shows whether the old store is still in place at that
  // moment.
  dialogs.onBox = [&](const QString&) { storeAtTheMessage = ReadWholeFile(folder / "zh.edb"); };
  dialogs.ExpectBox();
  FromMenu(*main,
           [](DatabaseSettingsWindow& window) { ClickTimes(window, kAccountGroup.button, 100); });
  EXPECT_EQ(dialogs.Boxes(), (std::vector<Box>{{kStoreReplaced, 64}}));
  EXPECT_EQ(storeAtTheMessage, storeBefore) << "the message comes before the replacement";

  AccountStore store;
  ASSERT_TRUE(store.Open(folder / "zh.edb"));
  // The rebuilt store holds only the admin, remembered and signing in with "n3w"; the clerk and
  // the old admin password both fail.
  EXPECT_EQ(store.Table().RecordCount(), 1);
  EXPECT_EQ(store.RememberedAccount(), "admin");
  EXPECT_EQ(store.CheckSignIn("clerk", "c1"), AccountStore::SignInResult::NoMatch);
  EXPECT_EQ(store.CheckSignIn("admin", "715"), AccountStore::SignInResult::NoMatch);
  EXPECT_EQ(store.CheckSignIn("admin", "n3w"), AccountStore::SignInResult::SignedIn);

  // The login window offers the new store's remembered account, while the session
  // running behind it keeps its operator: the next log entry is the clerk's.
  EXPECT_EQ(Control<QComboBox>(*Login(), "accountCombo").itemText(0), "admin");
  // Stops reading the store on each box before the command that writes a log entry.
  dialogs.onBox = nullptr;
  dialogs.ExpectBox(BoxAnswer::Yes);
  // Clearing writes a log entry whose second list column names the operator, here still the clerk,
  // even though the clerk account is gone from the store.
  ChooseMenuItem(*main, "clearArchiveAction");
  EXPECT_EQ(ListColumn(*main, "logList", 2), (std::vector<std::string>{"clerk"}));
}

TEST_F(DatabaseSettingsWindowTest, AfterError01TheRebuiltStoreSignsInWithoutARestart) {
  // Without zh.edb, startup shows error 01, and the login window then opens the rebuild window by
  // itself.
  std::filesystem::remove(folder / "zh.edb");
  dialogs.ExpectBox();
  StartProgram();
  ASSERT_EQ(dialogs.Boxes(),
            (std::vector<Box>{{"连接失败，请确认数据库文件是否存在，错误代码01", 16}}));

  const bool opened =
      WithModalWindow<DatabaseSettingsWindow>([] { QCoreApplication::processEvents(); },
                                              [](DatabaseSettingsWindow& window) {
                                                EXPECT_EQ(window.parentWidget(), Login());
                                                ExpectEveryRebuildOffered(window);
                                                ClickTimes(window, kAccountGroup.button, 100);
                                              });
  ASSERT_TRUE(opened) << "the login window opens the rebuild window after error 01";
  // Only the error 01 box: a store that did not exist gets no kStoreReplaced box.
  EXPECT_EQ(dialogs.Boxes().size(), 1u) << "no message for a store that did not exist";
  // The login window's account list already shows the rebuilt store's admin, so signing in needs
  // no restart.
  EXPECT_EQ(Control<QComboBox>(*Login(), "accountCombo").currentText(), "admin");

  MainWindow* main = SignIn("admin", "715");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->isVisible());
}

// A guest may not change accounts: neither by a new account store (the single admin)
// nor by new settings (registration allowed again). The database stays rebuildable.
TEST_F(DatabaseSettingsWindowTest, AGuestCannotRebuildTheAccountStoreOrTheSettingsFile) {
  WriteStoreWithClerk();
  ASSERT_TRUE(WriteWholeFileAtomically(folder / "date/date.ini", "[date]\r\nzc=假\r\n"));
  ASSERT_TRUE(WriteIniValue(folder / "date/system.ini", "system", "GuestLogin", "真"));
  StartProgram();
  Click(*Login(), "按钮3");  // 游客登录
  MainWindow* guest = ShownWindow<MainWindow>();
  ASSERT_NE(guest, nullptr);
  // Snapshot of the folder, compared once both entries have been tried.
  const auto before = FolderFiles(folder.Path());

  const std::function<void()> entries[] = {
      [&] { ChooseMenuItem(*guest, "databaseSettingsAction"); },
      [&] { ChooseSideMenuItem(*guest, 3, 1); },
  };
  for (const auto& entry : entries) {
    const bool opened = WithModalWindow<DatabaseSettingsWindow>(entry, [](QWidget& window) {
      EXPECT_TRUE(Control<QPushButton>(window, kDatabaseGroup.button).isEnabled());
      for (const Group& group : {kAccountGroup, kSettingsGroup}) {
        EXPECT_FALSE(Control<QPushButton>(window, group.button).isEnabled()) << group.button;
        // Neither clicks on the disabled buttons nor 100 direct timeouts move the bar off 0.
        ClickTimes(window, group.button, 100);
        // Nor does the group's timer run a step.
        for (int tick = 0; tick < 100; ++tick) {
          QMetaObject::invokeMethod(&TimerOf(window, group), "timeout");
        }
        EXPECT_EQ(BarOf(window, group), 0) << group.bar;
      }
    });
    EXPECT_TRUE(opened);
  }
  EXPECT_TRUE(FolderFiles(folder.Path()) == before) << "no file was rebuilt";
  EXPECT_TRUE(dialogs.Boxes().empty());

  // Switching user to a signed-in clerk enables all three rebuilds again.
  ASSERT_TRUE(ChooseMenuItem(*guest, "switchUserAction"));
  MainWindow* clerk = SignIn("clerk", "c1");
  ASSERT_NE(clerk, nullptr);
  // A signed-in operator has all three rebuilds again.
  EXPECT_TRUE(FromMenu(*clerk, ExpectEveryRebuildOffered));
}

// Not rebuilt, but put back by hand: the registration window, opened after error 01,
// tries the store again and registers into it.
TEST_F(DatabaseSettingsWindowTest, AfterError01AStorePutBackIsUsedByTheRegistrationWindow) {
  // Hiding the store makes startup fail with error 01. The store is renamed back only after the
  // rebuild window has closed unused.
  std::filesystem::rename(folder / "zh.edb", folder / "zh.edb.saved");
  dialogs.ExpectBox();
  StartProgram();
  ASSERT_TRUE(WithModalWindow<DatabaseSettingsWindow>([] { QCoreApplication::processEvents(); },
                                                      [](DatabaseSettingsWindow&) {}));
  std::filesystem::rename(folder / "zh.edb.saved", folder / "zh.edb");

  // The registration window must find the store that was put back, not report it missing.
  Click(*Login(), "按钮1");  // 注册
  auto* registration = ShownWindow<RegistrationWindow>();
  ASSERT_NE(registration, nullptr);
  Type(*registration, "编辑框1", "newcomer");
  Type(*registration, "编辑框2", "pw");
  Type(*registration, "编辑框3", "pw");
  dialogs.ExpectBox(BoxAnswer::Yes);  // 注册成功，是否现在就登录?
  Click(*registration, "按钮1");
  EXPECT_EQ(dialogs.Boxes().back(), Box("注册成功，是否现在就登录?", 36));
  EXPECT_NE(ShownWindow<MainWindow>(), nullptr);
  AccountStore store;
  ASSERT_TRUE(store.Open(folder / "zh.edb"));
  EXPECT_TRUE(store.AccountExists("newcomer"));
}

TEST_F(DatabaseSettingsWindowTest, TheSettingsFileIsWrittenAsShippedWithoutAMessage) {
  // Runs twice in one test, over an existing settings file and in place of a removed one.
  // flow.reset() ends each pass so the next one starts the program afresh.
  for (bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "over an existing file" : "in place of a missing file");
    const auto file = folder / "date/date.ini";
    if (existed) {
      ASSERT_TRUE(WriteWholeFileAtomically(file, "[date]\r\nzc=假\r\nColor=255\r\n"));
    } else {
      std::filesystem::remove(file);
    }
    MainWindow& main = StartAndSignIn();
    FromMenu(main, [](DatabaseSettingsWindow& window) {
      ClickTimes(window, kSettingsGroup.button, 100);
    });
    EXPECT_EQ(*ReadWholeFile(file), ShippedSettingsBytes());
    // The rebuilt file reads zc as 真 again, whatever the old file said.
    EXPECT_EQ(ReadIniValue(file, "date", "zc"), "真");
    EXPECT_TRUE(dialogs.Boxes().empty());
    flow.reset();
  }
}

TEST_F(DatabaseSettingsWindowTest, AFailedWriteKeepsTheOldFileAndSaysSo) {
  // The account group shows kStoreReplaced before its write, so it expects two boxes; the other
  // groups expect only the failure.
  const struct {
    Group group;
    std::vector<Box> boxes;
  } cases[] = {
      {kDatabaseGroup, {{kRebuildFailed, 16}}},
      {kAccountGroup, {{kStoreReplaced, 64}, {kRebuildFailed, 16}}},
      {kSettingsGroup, {{kRebuildFailed, 16}}},
  };
  MainWindow& main = StartAndSignIn();
  for (const auto& test : cases) {
    SCOPED_TRACE(test.group.file);
    dialogs.ClearBoxes();
    const auto before = FolderFiles(folder.Path());
    for (size_t i = 0; i < test.boxes.size(); ++i) dialogs.ExpectBox();
    FromMenu(main, [&](DatabaseSettingsWindow& window) {
      ClickTimes(window, test.group.button, 99);
      // The 64-byte limit covers only the 100th click, where the rebuild writes. It is lifted when
      // diskFull goes out of scope at the end of the lambda.
      FileSizeLimit diskFull(64);
      Click(window, test.group.button);
    });
    EXPECT_EQ(dialogs.Boxes(), test.boxes);
    EXPECT_EQ(FolderFiles(folder.Path()), before) << "old file kept, no temporary file left";
  }
}

TEST_F(DatabaseSettingsWindowTest, ClosingTheWindowAt99WritesNothing) {
  MainWindow& main = StartAndSignIn();
  const auto before = FolderFiles(folder.Path());
  QPointer<DatabaseSettingsWindow> closed;
  FromMenu(main, [&](DatabaseSettingsWindow& window) {
    // 99 clicks in each group leave all three one step short of their writes.
    for (const Group& group : kGroups) ClickTimes(window, group.button, 99);
    closed = &window;
    window.close();
  });
  // QPointer turns null once the window is deleted, so its timers are gone too. processEvents then
  // delivers anything still pending before the folder is compared.
  EXPECT_TRUE(closed.isNull()) << "the window and its timers are gone";
  QCoreApplication::processEvents();
  EXPECT_EQ(FolderFiles(folder.Path()), before);
  EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(DatabaseSettingsWindowTest, AClickAfterAGroupIsDoneDoesNothingUntilTheWindowOpensAgain) {
  MainWindow& main = StartAndSignIn();
  dialogs.ExpectBox();  // 已完成数据库重建
  dialogs.ExpectBox();  // the account store existed
  std::map<std::string, std::string> afterRebuild;
  FromMenu(main, [&](DatabaseSettingsWindow& window) {
    for (const Group& group : kGroups) ClickTimes(window, group.button, 100);
    ASSERT_EQ(dialogs.Boxes().size(), 2u);
    // Changing date.ini after its rebuild shows whether a later click would write it again.
    ASSERT_TRUE(WriteWholeFileAtomically(folder / "date/date.ini", "[date]\r\nzc=假\r\n"));
    afterRebuild = FolderFiles(folder.Path());
    for (const Group& group : kGroups) {
      Click(window, group.button);
      // A finished group stays at 100 with its timer stopped; further clicks do nothing.
      EXPECT_EQ(BarOf(window, group), 100) << group.bar;
      EXPECT_FALSE(TimerOf(window, group).isActive()) << group.timer;
    }
  });
  EXPECT_EQ(dialogs.Boxes().size(), 2u);
  EXPECT_EQ(FolderFiles(folder.Path()), afterRebuild);

  // A window opened afresh starts idle and rebuilds again.
  FromMenu(main, [](DatabaseSettingsWindow& window) {
    // Progress belongs to each window, so a window opened afresh starts at 0.
    EXPECT_EQ(BarOf(window, kSettingsGroup), 0);
    ClickTimes(window, kSettingsGroup.button, 100);
  });
  EXPECT_EQ(*ReadWholeFile(folder / "date/date.ini"), ShippedSettingsBytes());
}

TEST_F(DatabaseSettingsWindowTest, ARebuiltFileKeepsTheModeOfTheFileItReplaces) {
  // Under umask 022 a new file would get group and other read. Equal modes afterwards show that
  // each rebuild kept the mode of the file it replaced.
  const Umask usual(022);
  MainWindow& main = StartAndSignIn();
  for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                               fs::perms::owner_read | fs::perms::owner_write |
                                   fs::perms::group_read}) {
    for (const Group& group : kGroups) {
      SCOPED_TRACE(std::string(group.file) + " " + std::to_string(int(mode)));
      fs::permissions(folder / group.file, mode);
      // The settings group shows no box and the other two show one each, so two modes times two
      // groups make four boxes.
      const bool hasMessage = group.button != kSettingsGroup.button;
      if (hasMessage) dialogs.ExpectBox();  // rebuilt / the store existed
      FromMenu(main, [&](DatabaseSettingsWindow& window) {
        ClickTimes(window, group.button, 100);
        EXPECT_EQ(BarOf(window, group), 100);
      });
      EXPECT_EQ(fs::status(folder / group.file).permissions(), mode);
    }
  }
  EXPECT_EQ(dialogs.Boxes().size(), 4u);
}

// The account store holds password hashes: a store written where there was none is
// readable by its owner only, as the system settings are.
TEST_F(DatabaseSettingsWindowTest, AnAccountStoreRebuiltWhereThereWasNoneIsOwnerOnly) {
  // Under umask 022 a new file would be readable by group and others, so an owner-only mode shows
  // the store sets the mode itself.
  const Umask usual(022);
  fs::remove(folder / "zh.edb");
  dialogs.ExpectBox();  // error 01
  StartProgram();
  ASSERT_TRUE(WithModalWindow<DatabaseSettingsWindow>(
      [] { QCoreApplication::processEvents(); },
      [](DatabaseSettingsWindow& window) { ClickTimes(window, kAccountGroup.button, 100); }));
  EXPECT_EQ(fs::status(folder / "zh.edb").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // The rebuilt store signs in the admin with the fixture's admin password.
  EXPECT_NE(SignIn("admin", TempProgramFolder::kAdminPassword), nullptr);
}

// What a program killed while it wrote the database leaves beside it.
struct CrashLeftovers {
  const char* name;
  bool writeAheadLog;             // the writer used a write-ahead log, not a rollback journal
  std::vector<const char*> files;  // the files it left
};

// Lets gtest print a parameter by its name in failure messages.
void PrintTo(const CrashLeftovers& leftovers, std::ostream* out) { *out << leftovers.name; }

class RebuildAfterACrashTest : public DatabaseSettingsWindowTest,
                               public testing::WithParamInterface<CrashLeftovers> {
 protected:
  // A writer in another process changes the database and is killed without finishing:
  // mid-transaction with a rollback journal, or with its commits still in the log.
  void LeaveAKilledWriter(bool writeAheadLog) {
    // The child writes and exits without closing the database, so its leftovers stay beside the
    // file. The parent waits for it and requires exit code 0.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Database db;
      // Each failure in the child exits with its own code, from 2 to 6, which the parent's status
      // message shows.
      if (!db.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword)) ::_exit(2);
      // A small cache makes the engine write changed pages into the file before the end,
      // so the journal is needed to undo them.
      db.Query("PRAGMA cache_size = 4");
      if (writeAheadLog && db.Query("PRAGMA journal_mode = WAL").Text("journal_mode") != "wal") {
        ::_exit(3);
      }
      // _exit skips the guard's rollback: the transaction stays open to the end.
      std::optional<Transaction> unfinished;
      // With a rollback journal, the open transaction keeps the journal file. In WAL mode no
      // transaction is opened, so each statement commits into the log.
      if (!writeAheadLog && !unfinished.emplace(db).Began()) ::_exit(4);
      if (!db.Execute("DELETE FROM 全局浏览").ok) ::_exit(5);
      for (int i = 0; i < 400; ++i) {
        // Each subject is "row N" followed by 40 "x", so the 400 inserts carry about 45 to 47
        // characters apiece.
        const std::string subject = "row " + std::to_string(i) + std::string(40, 'x');
        if (!db.Execute("INSERT INTO 操作记录 (操作方式, 被操作资料) VALUES ('档案添加', ?)",
                        {subject})
                 .ok) {
          ::_exit(6);
        }
      }
      ::_exit(0);  // no commit, no close, no checkpoint
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
};

// After a crash the operator rebuilds the database from the login window (error 01): the
// new file opens, blank, whatever the killed writer left beside the old one.
TEST_P(RebuildAfterACrashTest, TheRebuiltDatabaseOpensBlankAndNothingOfTheOldFileStaysBesideIt) {
  AddPersons({MakePerson("张三"), MakePerson("李四")});
  LeaveAKilledWriter(GetParam().writeAheadLog);
  // The leftover files must exist and be non-empty before the rebuild, so their absence afterwards
  // is the rebuild's doing.
  for (const char* file : GetParam().files) {
    ASSERT_TRUE(fs::exists(folder / file)) << file;
    EXPECT_GT(fs::file_size(folder / file), 0u) << file;
  }

  // Removing zh.edb makes startup fail with error 01, which brings up the rebuild window from the
  // login window. The store is rebuilt as well so that admin can sign in.
  fs::remove(folder / "zh.edb");
  dialogs.ExpectBox();  // error 01
  dialogs.ExpectBox();  // 已完成数据库重建
  StartProgram();
  ASSERT_TRUE(WithModalWindow<DatabaseSettingsWindow>(
      [] { QCoreApplication::processEvents(); },
      [](DatabaseSettingsWindow& window) {
        ClickTimes(window, kDatabaseGroup.button, 100);
        ClickTimes(window, kAccountGroup.button, 100);
      }));
  ASSERT_EQ(dialogs.Boxes().size(), 2u);
  EXPECT_EQ(dialogs.Boxes().back(), Box(kDatabaseRebuilt, 64));
  for (const char* file : GetParam().files) {
    EXPECT_FALSE(fs::exists(folder / file)) << file << " of the old file is still there";
  }

  MainWindow* main = SignIn("admin", TempProgramFolder::kAdminPassword);
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->StartedOverDatabase());
  EXPECT_TRUE(ListColumn(*main, "personList", 1).empty());
  EXPECT_TRUE(ListColumn(*main, "logList", 4).empty());
  Database reader;
  ASSERT_TRUE(reader.Open(DatabaseFile(), TempProgramFolder::kDatabasePassword));
  // integrity_check returns the single row "ok" for a sound file.
  EXPECT_EQ(reader.Query("PRAGMA integrity_check").TextAt(0), "ok");
  EXPECT_EQ(reader.Query("SELECT count(*) FROM 操作记录").TextAt(0), "0");
}

// With the empty prefix and the name generator, the instances are named RollbackJournal and
// WriteAheadLog.
INSTANTIATE_TEST_SUITE_P(
    , RebuildAfterACrashTest,
    testing::Values(CrashLeftovers{"RollbackJournal", false, {"Date.mdb-journal"}},
                    CrashLeftovers{"WriteAheadLog", true, {"Date.mdb-wal", "Date.mdb-shm"}}),
    [](const testing::TestParamInfo<CrashLeftovers>& info) { return info.param.name; });

}  // namespace
