// How fast the main window fills its two lists, against the floor of reading the same
// rows through PersonnelDatabase, and how long the window takes to open over a large
// archive. Peak memory of the process is reported with every result.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <functional>
#include <memory>

#include "BenchArchive.h"
#include "archive/MainWindow.h"
#include "support/OperatorActions.h"

namespace {

// --- the floor: reading the rows, nothing shown ---

void BM_ReadPersonRows(benchmark::State& state) {
  PersonnelDatabase database;
  OpenArchive(ArchiveFor(state), database);
  for (auto _ : state) benchmark::DoNotOptimize(database.PersonListRows());
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReadPersonRows)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ReadLogRows(benchmark::State& state) {
  PersonnelDatabase database;
  OpenArchive(ArchiveFor(state), database);
  for (auto _ : state) benchmark::DoNotOptimize(database.OperationLogRows());
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReadLogRows)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond)->MinTime(2);

// What a person-list refill has to read at least: both tables.
void BM_ReadBothTables(benchmark::State& state) {
  PersonnelDatabase database;
  OpenArchive(ArchiveFor(state), database);
  for (auto _ : state) {
    benchmark::DoNotOptimize(database.PersonListRows());
    benchmark::DoNotOptimize(database.OperationLogRows());
  }
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReadBothTables)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond)->MinTime(2);

// --- the lists of a shown main window ---

// Changes one person to itself: enough for the lists to read the tables again.
void ChangeArchive(Archive& archive) {
  PersonnelDatabase& database = archive.WindowDatabase();
  const std::optional<PersonnelRecord> first = database.FindPerson(1);
  if (!first || !database.UpdatePerson(*first, *first)) qFatal("cannot change the archive");
}

std::unique_ptr<MainWindow> OpenWindow(Archive& archive) {
  archive.OpenWindowDatabase();
  return std::make_unique<MainWindow>(archive.ArchiveSession(), archive.WindowDatabase(),
                                      archive.Reads());
}

// The main window shown with one list on show, as the operator sees it.
std::unique_ptr<MainWindow> ShownMainWindow(Archive& archive, int sideMenuItem) {
  auto window = OpenWindow(archive);
  window->show();
  if (!ChooseSideMenuItem(*window, 0, sideMenuItem)) qFatal("no side-menu item");
  QCoreApplication::processEvents();
  return window;
}

// Times `refill` on `window`, with the database touched between two fills so that each
// fill reads the tables again instead of keeping the rows it holds.
void MeasureRefills(benchmark::State& state, Archive& archive, MainWindow& window,
                    const std::function<void(MainWindow&)>& refill) {
  for (auto _ : state) {
    state.PauseTiming();
    ChangeArchive(archive);
    state.ResumeTiming();
    refill(window);
  }
  NameArchive(state);
  ReportPeakMemory(state);
}

// A person-list refill also refills the log list; the view lays out its rows while the
// refill lets pending events run.
void BM_RefillPersonList(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  auto window = ShownMainWindow(archive, 0);
  MeasureRefills(state, archive, *window, &MainWindow::RefillPersonList);
}
BENCHMARK(BM_RefillPersonList)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same on a window that was never shown: the fill without the painting of the rows.
void BM_RefillPersonListNotShown(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  auto window = OpenWindow(archive);
  MeasureRefills(state, archive, *window, &MainWindow::RefillPersonList);
}
BENCHMARK(BM_RefillPersonListNotShown)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond)->MinTime(2);

// Events are let run after the refill so the view's own work on the new rows counts.
void BM_RefillOperationLogList(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  auto window = ShownMainWindow(archive, 1);
  MeasureRefills(state, archive, *window, [](MainWindow& shown) {
    shown.RefillOperationLogList();
    QCoreApplication::processEvents();
  });
}
BENCHMARK(BM_RefillOperationLogList)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond)->MinTime(2);

// From construction (the database opened, both lists filled, the window laid out) to
// the window shown and painted once.
void BM_OpenMainWindow(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  for (auto _ : state) {
    auto window = OpenWindow(archive);
    window->show();
    QCoreApplication::processEvents();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_OpenMainWindow)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
