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
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "BenchArchive.h"
#include "BenchSignIn.h"
#include "archive/MainWindow.h"
#include "support/OperatorActions.h"

namespace {

// Every archive size, each with the person list (log:0) and the log list (log:1).
void ArchivesAndLists(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgsProduct({HugeArchiveRequested() ? std::vector<int64_t>{0, 1, 2}
                                                 : std::vector<int64_t>{0, 1},
                          {0, 1}});
  benchmark->ArgNames({"archive", "log"});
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
    ->Apply(ArchivesAndLists)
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
    ->Apply(ArchivesAndLists)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

// The floor of a search: its whole statement stepped through the C API, every cell read.
double FloorSearchMs(Archive& archive, bool log, const QString& text) {
  RawConnection db(archive);
  const std::string sql =
      log ? "SELECT 编号, 操作方式, 操作人, 操作IP, 被操作资料, 被操作时间 FROM 操作记录 "
            "WHERE 被操作资料 LIKE ? ORDER BY 编号 DESC"
          : "SELECT 编号, 人事名, 性别, 身份, 所属部门, 身份证, 地址, 被记录时间, 操作人, 操作IP "
            "FROM 全局浏览 WHERE 人事名 LIKE ? ORDER BY 编号 DESC";
  const std::string pattern = "%" + text.toStdString() + "%";
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    QElapsedTimer clock;
    clock.start();
    db.StepAll(sql, pattern.c_str());
    best = std::min(best, double(clock.nsecsElapsed()) / 1e6);
  }
  return best;
}

// A character no key of the test keyboard names, as an input method hands it over.
void TypeCharacter(QLineEdit& box, const QString& character) {
  QTest::sendKeyEvent(QTest::Click, &box, Qt::Key_unknown, character, Qt::NoModifier);
}

// The operator's keystrokes, each after the list had the previous one's complete result:
// "员", "员工", "员工1", "员工12" typed one after another into an empty box, a
// backspace back to "员工1", and "员工12" pasted whole into an emptied box. Each
// keystroke's first matches shown and its complete result are counters of their own, in
// milliseconds and as ratios to the floor of the keystroke's whole search statement.
// Argument 1: 0 searches the person list by 人事名, 1 the log list.
void BM_QuickSearchTyping(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  const bool log = state.range(1) == 1;
  SignIn signIn(archive);
  MainWindow* main = signIn.Click();
  QAbstractItemView& list = List(*main, log ? "logList" : "personList");
  if (!ChooseSideMenuItem(*main, 0, log ? 1 : 0) || !FirstRowsVisible(list)) {
    state.SkipWithError("no list");
    return;
  }
  if (!log) main->findChild<QComboBox*>("组合框1")->setEditText("人事名");
  auto* box = main->findChild<QLineEdit*>("编辑框13");
  struct Step {
    const char* name;
    std::function<void()> act;
    QString text;  // the box's text after it
  };
  const std::vector<Step> steps = {
      {"k1", [&] { TypeCharacter(*box, QStringLiteral("员")); }, QStringLiteral("员")},
      {"k2", [&] { TypeCharacter(*box, QStringLiteral("工")); }, QStringLiteral("员工")},
      {"k3", [&] { QTest::keyClick(box, Qt::Key_1); }, QStringLiteral("员工1")},
      {"k4", [&] { QTest::keyClick(box, Qt::Key_2); }, QStringLiteral("员工12")},
      {"backspace", [&] { QTest::keyClick(box, Qt::Key_Backspace); }, QStringLiteral("员工1")},
      {"paste", [&] { box->insert(QStringLiteral("员工12")); }, QStringLiteral("员工12")},
  };
  std::vector<double> first(steps.size()), complete(steps.size());
  for (auto _ : state) {
    box->clear();
    WaitComplete(*list.model());
    for (size_t step = 0; step < steps.size(); ++step) {
      if (steps[step].name == std::string("paste")) {
        box->clear();
        WaitComplete(*list.model());
      }
      QCoreApplication::processEvents();
      QElapsedTimer clock;
      clock.start();
      steps[step].act();
      if (!FirstRowsVisible(list)) state.SkipWithError("no matches");
      first[step] += double(clock.nsecsElapsed()) / 1e6;
      WaitComplete(*list.model());
      complete[step] += double(clock.nsecsElapsed()) / 1e6;
      if (box->text() != steps[step].text) state.SkipWithError("the box holds another text");
    }
  }
  for (size_t step = 0; step < steps.size(); ++step) {
    const double floor = FloorSearchMs(archive, log, steps[step].text);
    const std::string name = steps[step].name;
    const double iterations = double(state.iterations());
    state.counters[name + "_first_ms"] = first[step] / iterations;
    state.counters[name + "_complete_ms"] = complete[step] / iterations;
    state.counters[name + "_floor_ms"] = floor;
    state.counters[name + "_first_ratio"] = first[step] / iterations / floor;
    state.counters[name + "_complete_ratio"] = complete[step] / iterations / floor;
  }
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_QuickSearchTyping)
    ->Apply(ArchivesAndLists)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
