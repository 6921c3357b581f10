// Whether the program keeps answering while it reads in the background, over archives of
// each size, driven through its windows as the operator drives them:
// - a new person saved at once after the sign-in, while the lists still read their keys,
//   against the same save once the lists hold every row, and against the same INSERT
//   stepped through the SQLCipher C API;
// - the statistics window opened from the menu: the longest pause of the window thread's
//   event loop until its counts are shown, and the time until they are, against the
//   count stepped through the C API.
// Run one benchmark per process (bench/list-figures.sh does): each reports the peak
// memory of its own process.
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>

#include "BenchArchive.h"
#include "BenchSignIn.h"
#include "archive/MainWindow.h"
#include "archive/NewRecordWindow.h"
#include "archive/StatisticsWindow.h"
#include "support/OperatorActions.h"

namespace {

const QString kIdNumber = QStringLiteral("110101199001011234");

double MillisecondsOf(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

const QAbstractItemModel& ListModel(const MainWindow& window, const char* name) {
  return *window.findChild<QAbstractItemView*>(name)->model();
}

bool ListsComplete(const MainWindow& window) {
  return Complete(ListModel(window, "personList")) && Complete(ListModel(window, "logList"));
}

void WaitListsComplete(const MainWindow& window) {
  if (!WaitComplete(ListModel(window, "personList")) ||
      !WaitComplete(ListModel(window, "logList"))) {
    qFatal("the lists never held every row");
  }
}

// Takes the archive back to its generated rows: a save adds a person and a log entry.
void RemoveSavedRows(Archive& archive) {
  RawConnection db(archive);
  for (const auto& [table, generated] :
       {std::pair{"全局浏览", archive.Persons()}, std::pair{"操作记录", archive.LogEntries()}}) {
    const std::string sql =
        std::string("DELETE FROM ") + table + " WHERE 编号 > " + std::to_string(generated);
    if (sqlite3_exec(db.Handle(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      qFatal("cannot remove the saved rows: %s", sqlite3_errmsg(db.Handle()));
    }
  }
}

// --- a save while the keys are read ---

// The boxes of a save: its outcome, "操作成功" or "操作失败" (a write that waited longer
// than the database's busy timeout), stops the clock; the question that follows is
// answered No, which closes the form. Any other box ends the run.
class SaveBoxes : public Dialogs {
 public:
  SaveBoxes() : previous_(&Dialogs::Current()) { Dialogs::Install(this); }
  ~SaveBoxes() override { Dialogs::Install(previous_); }

  QElapsedTimer clock;
  double outcomeMs = -1;
  bool saved = false;

  BoxAnswer ShowMessageBox(QWidget& owner, const QString& text, BoxStyle style) override {
    if (text == QStringLiteral("操作成功") || text == QStringLiteral("操作失败")) {
      outcomeMs = MillisecondsOf(clock);
      saved = text == QStringLiteral("操作成功");
      return BoxAnswer::Ok;
    }
    if (text == QStringLiteral("是否继续录入？")) return BoxAnswer::No;
    return previous_->ShowMessageBox(owner, text, style);
  }
  QString ShowOpenFileDialog(QWidget& owner, const QString& filter) override {
    return previous_->ShowOpenFileDialog(owner, filter);
  }
  QString BrowseForFolder(QWidget& owner, const QString& title) override {
    return previous_->BrowseForFolder(owner, title);
  }

 private:
  Dialogs* previous_;
};

// Types `text` into `box` a character at a time, as an input method hands characters over.
void Type(QLineEdit& box, const QString& text) {
  for (const QChar character : text) {
    QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, QString(character), Qt::NoModifier);
  }
}

// 档案添加 from the menu, a name and an ID-card number typed, 完成 clicked: the time from
// the click to the save's outcome (boxes.saved says which).
double SaveNewPerson(MainWindow& main, SaveBoxes& boxes, const QString& name) {
  boxes.outcomeMs = -1;
  boxes.saved = false;
  // The form is modal: it is filled from its own event loop.
  QTimer::singleShot(0, &main, [&] {
    auto* form = main.findChild<NewRecordWindow*>();
    if (!form) return;
    Type(*form->findChild<QLineEdit*>(QStringLiteral("姓名显示标签")), name);
    Type(*form->findChild<QLineEdit*>(QStringLiteral("身份证标签")), kIdNumber);
    auto* save = form->findChild<QPushButton*>(QStringLiteral("按钮1"));
    boxes.clock.start();
    QTest::mouseClick(save, Qt::LeftButton);
    // A refused save leaves the form open.
    if (form->isVisible()) form->reject();
  });
  if (!ChooseMenuItem(main, "newRecordAction")) qFatal("no menu item 档案添加");
  return boxes.outcomeMs;
}

// The floor of a save: the program's INSERT of one person with the values the form
// gives, on an idle connection; the best of three.
double FloorSaveMs(Archive& archive) {
  std::string columns, placeholders;
  for (const PersonColumnInfo& column : kPersonColumns) {
    columns += columns.empty() ? "" : ", ";
    columns += column.name;
    placeholders += placeholders.empty() ? "?" : ", ?";
  }
  const std::string sql = "INSERT INTO 全局浏览 (" + columns + ") VALUES (" + placeholders + ")";
  std::vector<std::string> values(kPersonColumnCount);
  values[int(PersonColumn::Name)] = "基准录入";
  values[int(PersonColumn::IdNumber)] = kIdNumber.toStdString();
  values[int(PersonColumn::Operator)] = "admin";
  values[int(PersonColumn::OperatorIp)] = "192.168.1.23";
  double best = 1e300;
  {
    RawConnection db(archive);
    for (int run = 0; run < 3; ++run) {
      QElapsedTimer clock;
      clock.start();
      sqlite3_stmt* statement = nullptr;
      bool ok = sqlite3_prepare_v2(db.Handle(), sql.c_str(), -1, &statement, nullptr) == SQLITE_OK;
      for (size_t i = 0; ok && i < values.size(); ++i) {
        sqlite3_bind_text(statement, int(i + 1), values[i].data(), int(values[i].size()),
                          SQLITE_STATIC);
      }
      ok = ok && sqlite3_step(statement) == SQLITE_DONE;
      sqlite3_finalize(statement);
      if (!ok) qFatal("floor insert failed: %s", sqlite3_errmsg(db.Handle()));
      best = std::min(best, MillisecondsOf(clock));
    }
  }
  RemoveSavedRows(archive);
  return best;
}

// Each iteration signs in and at once saves a new person while the lists read their keys
// (the timed figure), then, once both lists hold every row, saves another one on the now
// idle program (idle_save_ms). reading_at_click is the share of iterations in which a
// list was still reading at the first click: where it is 0 the busy figure is an idle one.
// busy_failed counts the saves made while the lists read that ended in "操作失败".
void BM_SaveWhileListsRead(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  RemoveSavedRows(archive);
  double busyMs = 0, idleMs = 0, reading = 0, busyFailed = 0;
  for (auto _ : state) {
    {
      SignIn signIn(archive);
      SaveBoxes boxes;
      MainWindow* main = signIn.Click();
      if (!ListsComplete(*main)) reading += 1;
      const double busy = SaveNewPerson(*main, boxes, QStringLiteral("基准录入甲"));
      if (!boxes.saved) busyFailed += 1;
      WaitListsComplete(*main);
      QCoreApplication::processEvents();
      const double idle = SaveNewPerson(*main, boxes, QStringLiteral("基准录入乙"));
      if (busy < 0 || idle < 0 || !boxes.saved) {
        state.SkipWithError("a save had no outcome, or failed on the idle program");
        break;
      }
      busyMs += busy;
      idleMs += idle;
      state.SetIterationTime(busy / 1e3);
    }
    QCoreApplication::processEvents();
    RemoveSavedRows(archive);
  }
  const double iterations = double(state.iterations());
  const double floor = FloorSaveMs(archive);
  state.counters["busy_save_ms"] = busyMs / iterations;
  state.counters["idle_save_ms"] = idleMs / iterations;
  state.counters["busy_minus_idle_ms"] = (busyMs - idleMs) / iterations;
  state.counters["floor_ms"] = floor;
  state.counters["busy_ratio"] = busyMs / iterations / floor;
  state.counters["idle_ratio"] = idleMs / iterations / floor;
  state.counters["reading_at_click"] = reading / iterations;
  state.counters["busy_failed"] = busyFailed;
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_SaveWhileListsRead)
    ->Apply(ArchiveSizes)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --- the statistics window ---

struct Watched {
  double doneMs = -1;  // from the command until `done` held
  double longestPauseMs = 0;
};

// Runs the window thread's event loop, gives it `command`, and keeps running it until
// `done` holds, with a 5 ms timer ticking throughout. The longest pause is the longest
// stretch without a tick: from the command to the first tick, between two ticks, and from
// the last tick to `done`. `done` is looked at on each tick, so both figures are read to
// within the timer's 5 ms.
Watched WatchEventLoop(const std::function<void()>& command, const std::function<bool()>& done) {
  Watched watched;
  QEventLoop loop;
  QElapsedTimer clock;
  double lastTick = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    const double now = MillisecondsOf(clock);
    watched.longestPauseMs = std::max(watched.longestPauseMs, now - lastTick);
    lastTick = now;
    if (done()) {
      watched.doneMs = now;
      loop.quit();
    } else if (now > kLongestWaitMs) {
      loop.quit();
    }
  });
  QTimer::singleShot(0, &loop, [&] {
    clock.start();
    tick.start();
    command();
  });
  loop.exec();
  tick.stop();
  return watched;
}

// The counts the window shows, or -1 while a box holds no number.
int64_t CountShown(const StatisticsWindow& window, const char* box) {
  bool number = false;
  const int64_t count = window.findChild<QLineEdit*>(box)->text().toLongLong(&number);
  return number ? count : -1;
}

// The floor of the statistics window: its count of each sex stepped through the C API,
// every cell read; the best of three.
double FloorCountMs(Archive& archive) {
  RawConnection db(archive);
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    QElapsedTimer clock;
    clock.start();
    db.StepAll(
        "SELECT count(CASE WHEN 性别 = '男' THEN 1 END), count(CASE WHEN 性别 = '女' THEN 1 END) "
        "FROM 全局浏览");
    best = std::min(best, MillisecondsOf(clock));
  }
  return best;
}

// Signs in and waits until both lists hold every row; then each iteration opens 人事统计
// from the menu and runs the event loop until the window shows the men and the women
// of the archive (the timed figure), then closes it. longest_pause_ms is the longest
// pause of any iteration, mean_pause_ms the mean of each iteration's longest: the first
// opening also loads what every window of the kind needs.
void BM_StatisticsWindowPauses(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  RemoveSavedRows(archive);
  SignIn signIn(archive);
  MainWindow* main = signIn.Click();
  WaitListsComplete(*main);
  QCoreApplication::processEvents();
  double longestPause = 0, pauses = 0, shownMs = 0;
  for (auto _ : state) {
    const Watched watched = WatchEventLoop(
        [&] {
          if (!ChooseMenuItem(*main, "statisticsAction")) qFatal("no menu item 人事统计");
        },
        [&] {
          const StatisticsWindow* window = ShownWindow<StatisticsWindow>();
          return window && CountShown(*window, "编辑框3") >= 0 &&
                 CountShown(*window, "编辑框4") >= 0;
        });
    StatisticsWindow* window = ShownWindow<StatisticsWindow>();
    if (watched.doneMs < 0 || !window) {
      state.SkipWithError("the counts were never shown");
      break;
    }
    if (CountShown(*window, "编辑框3") + CountShown(*window, "编辑框4") != archive.Persons()) {
      state.SkipWithError("the counts are not those of the archive");
      break;
    }
    shownMs += watched.doneMs;
    longestPause = std::max(longestPause, watched.longestPauseMs);
    pauses += watched.longestPauseMs;
    state.SetIterationTime(watched.doneMs / 1e3);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  const double floor = FloorCountMs(archive);
  state.counters["shown_ms"] = shownMs / double(state.iterations());
  state.counters["longest_pause_ms"] = longestPause;
  state.counters["mean_pause_ms"] = pauses / double(state.iterations());
  state.counters["floor_ms"] = floor;
  state.counters["shown_ratio"] = shownMs / double(state.iterations()) / floor;
  state.counters["pause_ratio"] = longestPause / floor;
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_StatisticsWindowPauses)
    ->Apply(ArchiveSizes)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
