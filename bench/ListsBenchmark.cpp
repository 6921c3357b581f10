// What the operator waits for in the two lists of the main window over archives of each
// size: from the sign-in click to the first person rows and to the first log rows
// visible, a quick-search keystroke's first matches and its complete result, and the peak
// memory of the program once both lists were shown and scrolled to their last rows.
// Peak memory is the process's own: run one benchmark per process for a figure of its
// own (see the closing note of the lists' change for the commands).
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "BenchArchive.h"
#include "accounts/LoginWindow.h"
#include "archive/MainWindow.h"
#include "program/ProgramStores.h"
#include "program/WindowFlow.h"
#include "support/OperatorActions.h"

namespace {

constexpr int kLongestWaitMs = 10 * 60 * 1000;

// A list that reads its rows in the background says so; one that has them all at once
// says nothing.
bool Complete(const QAbstractItemModel& model) {
  const QVariant complete = model.property("complete");
  return !complete.isValid() || complete.toBool();
}

QAbstractItemView& List(const MainWindow& window, const char* name) {
  return *window.findChild<QAbstractItemView*>(name);
}

// The list is on show with its first row's text there to be painted; the events that
// follow paint it.
bool FirstRowsVisible(QAbstractItemView& list) {
  const bool shown = QTest::qWaitFor(
      [&] {
        return list.isVisible() && list.model()->rowCount() > 0 &&
               !list.model()->index(0, 1).data().toString().isEmpty();
      },
      kLongestWaitMs);
  QCoreApplication::processEvents();
  return shown;
}

bool WaitComplete(const QAbstractItemModel& model) {
  return QTest::qWaitFor([&] { return Complete(model); }, kLongestWaitMs);
}

// The program started over `archive`, its login window filled in for admin.
struct SignIn {
  explicit SignIn(Archive& archive) {
    stores.session.programFolder = archive.Folder();
    flow.emplace(stores);
    flow->Start();
    LoginWindow* login = ShownWindow<LoginWindow>();
    if (!login) qFatal("no login window");
    login->findChild<QComboBox*>("accountCombo")->setEditText("admin");
    login->findChild<QLineEdit*>("passwordBox")->setText("715");
    button = login->findChild<QPushButton*>(QStringLiteral("按钮2"));
  }
  MainWindow* Click() {
    QTest::mouseClick(button, Qt::LeftButton);
    MainWindow* main = ShownWindow<MainWindow>();
    if (!main || !QTest::qWaitForWindowExposed(main)) qFatal("main window not shown");
    return main;
  }
  ProgramStores stores;
  std::optional<WindowFlow> flow;
  QPushButton* button = nullptr;
};

// Argument 1: side-menu item 0 shows the person list, 1 the log list.
void BM_SignInToFirstRows(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  const int sideMenuItem = int(state.range(1));
  const char* listName = sideMenuItem == 0 ? "personList" : "logList";
  for (auto _ : state) {
    state.PauseTiming();
    auto signIn = std::make_unique<SignIn>(archive);
    state.ResumeTiming();
    MainWindow* main = signIn->Click();
    if (!ChooseSideMenuItem(*main, 0, sideMenuItem) || !FirstRowsVisible(List(*main, listName))) {
      state.SkipWithError("no rows shown");
    }
    state.PauseTiming();
    WaitComplete(*List(*main, "personList").model());
    WaitComplete(*List(*main, "logList").model());
    signIn.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_SignInToFirstRows)
    ->ArgsProduct({HugeArchiveRequested() ? std::vector<int64_t>{0, 1, 2}
                                          : std::vector<int64_t>{0, 1},
                   {0, 1}})
    ->ArgNames({"archive", "log"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

// Signs in, shows the person list and scrolls to its last row, then the same with the
// log list: the peak memory of the program with both lists shown. The time counters say
// when each list had every row.
void BM_BothListsShownPeakMemory(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  double personListComplete = 0, logListComplete = 0;
  int64_t personRows = 0, logRows = 0;
  for (auto _ : state) {
    SignIn signIn(archive);
    QElapsedTimer clock;
    clock.start();
    MainWindow* main = signIn.Click();
    for (int item : {0, 1}) {
      QAbstractItemView& list = List(*main, item == 0 ? "personList" : "logList");
      if (!ChooseSideMenuItem(*main, 0, item) || !FirstRowsVisible(list) ||
          !WaitComplete(*list.model())) {
        state.SkipWithError("list not filled");
      }
      (item == 0 ? personListComplete : logListComplete) = double(clock.elapsed());
      (item == 0 ? personRows : logRows) = list.model()->rowCount();
      list.scrollToBottom();
      QCoreApplication::processEvents();
      if (list.model()->index(list.model()->rowCount() - 1, 1).data().toString().isEmpty()) {
        state.SkipWithError("last row empty");
      }
    }
  }
  state.counters["person_rows"] = double(personRows);
  state.counters["log_rows"] = double(logRows);
  state.counters["person_complete_ms"] = personListComplete;
  state.counters["log_complete_ms"] = logListComplete;
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_BothListsShownPeakMemory)
    ->Apply(ArchiveSizes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One keystroke in the quick search ("员工1" becomes "员工12", about 1% of the rows):
// timed to its first matches shown; the counter gives the time to the complete result.
// Argument 1: 0 searches the person list by 人事名, 1 the log list.
void BM_QuickSearchKeystroke(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  const int sideMenuItem = int(state.range(1));
  SignIn signIn(archive);
  MainWindow* main = signIn.Click();
  QAbstractItemView& list = List(*main, sideMenuItem == 0 ? "personList" : "logList");
  if (!ChooseSideMenuItem(*main, 0, sideMenuItem) || !FirstRowsVisible(list)) {
    state.SkipWithError("no list");
    return;
  }
  if (sideMenuItem == 0) main->findChild<QComboBox*>("组合框1")->setEditText("人事名");
  auto* box = main->findChild<QLineEdit*>("编辑框13");
  double completeMs = 0;
  int64_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    box->setText(QStringLiteral("员工1"));
    WaitComplete(*list.model());
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    state.ResumeTiming();
    clock.start();
    QTest::keyClick(box, Qt::Key_2);
    if (!FirstRowsVisible(list)) state.SkipWithError("no matches");
    state.PauseTiming();
    WaitComplete(*list.model());
    completeMs += double(clock.elapsed());
    rows = list.model()->rowCount();
    state.ResumeTiming();
  }
  state.counters["complete_ms"] = completeMs / double(state.iterations());
  state.counters["rows"] = double(rows);
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_QuickSearchKeystroke)
    ->ArgsProduct({HugeArchiveRequested() ? std::vector<int64_t>{0, 1, 2}
                                          : std::vector<int64_t>{0, 1},
                   {0, 1}})
    ->ArgNames({"archive", "log"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
