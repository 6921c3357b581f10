// How fast one keystroke of the quick search and of the search window runs (the query
// and the refill of the list on show) against the bare read of the same rows through
// PersonnelDatabase, and how fast the statistics window opens against its two counts.
// Each search looks for a text that about 1% of the rows hold ("员工12") and for an empty
// text, which every row matches.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTest>
#include <memory>

#include "BenchArchive.h"
#include "archive/MainWindow.h"
#include "archive/SearchWindow.h"
#include "archive/StatisticsWindow.h"
#include "support/OperatorActions.h"

namespace {

// Names are "员工<number>": those that start with 12 are about 1.1% of every archive.
// The last character of each text is the keystroke measured.
struct SearchText {
  const char* before;  // what the box holds before the keystroke
  Qt::Key key;
  const char* after;  // the text searched
};
const SearchText kOnePercent{"员工1", Qt::Key_2, "员工12"};
const SearchText kEveryRow{"x", Qt::Key_Backspace, ""};

const SearchText& TextFor(const benchmark::State& state) {
  return state.range(1) == 0 ? kOnePercent : kEveryRow;
}

void NameSearch(benchmark::State& state, int64_t rowsFound) {
  state.SetLabel(std::string(state.range(0) == 0 ? "1000 persons" : "100000 persons") +
                 (state.range(1) == 0 ? ", text 员工12" : ", empty text"));
  state.counters["rows"] = double(rowsFound);
  ReportPeakMemory(state);
}

// Both archives, each with both texts.
void ArchivesAndTexts(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->MinTime(1);
}

// --- the floor: the same rows read through the database layer ---

// A connection over the archive that has read `read` once: the windows measured below
// have read their tables when they opened, so their pages are in the connection's
// cache too.
template <typename Read>
void OpenWarm(benchmark::State& state, PersonnelDatabase& database, Read read) {
  OpenArchive(ArchiveFor(state), database);
  benchmark::DoNotOptimize(read());
}

// The rows of a search in one statement over the whole table, newest first, every cell
// read: the bare read that a keystroke's complete result is measured against.
TextTable SearchRows(Database& database, const std::string& table, const std::string& columns,
                     int columnCount, const std::string& column, const std::string& text) {
  TextTable found{columnCount, {}};
  for (RecordSet rows = database.Query("SELECT " + columns + " FROM " + table + " WHERE " + column +
                                           " LIKE ? ORDER BY 编号 DESC",
                                       {"%" + text + "%"});
       !rows.AtEnd(); rows.MoveNext()) {
    for (int cell = 0; cell < columnCount; ++cell) found.cells.push_back(rows.TextAt(cell));
  }
  return found;
}

// Times the bare statement of a search, after one untimed run, and names the rows found.
template <typename Search>
void MeasureSearchReads(benchmark::State& state, Search search) {
  benchmark::DoNotOptimize(search());
  int64_t rows = 0;
  for (auto _ : state) {
    TextTable found = search();
    rows = found.RowCount();
    benchmark::DoNotOptimize(found);
  }
  NameSearch(state, rows);
}

Database& OpenArchiveFile(benchmark::State& state, Database& database) {
  Archive& archive = ArchiveFor(state);
  if (!database.Open(archive.Folder() / PersonnelDatabase::kFileName,
                     SystemSettings::DatabasePassword(archive.Folder()))) {
    qFatal("cannot open the archive");
  }
  return database;
}

void BM_ReadPersonSearch(benchmark::State& state) {
  Database database;
  OpenArchiveFile(state, database);
  MeasureSearchReads(state, [&] {
    return SearchRows(
        database, "全局浏览",
        "编号, 人事名, 性别, 身份, 所属部门, 身份证, 地址, 被记录时间, 操作人, 操作IP", 10,
        "人事名", TextFor(state).after);
  });
}
BENCHMARK(BM_ReadPersonSearch)->Apply(ArchivesAndTexts);

void BM_ReadLogSearch(benchmark::State& state) {
  Database database;
  OpenArchiveFile(state, database);
  MeasureSearchReads(state, [&] {
    return SearchRows(database, "操作记录",
                      "编号, 操作方式, 操作人, 操作IP, 被操作资料, 被操作时间", 6, "被操作资料",
                      TextFor(state).after);
  });
}
BENCHMARK(BM_ReadLogSearch)->Apply(ArchivesAndTexts);

// Every person row, as a full refill reads them: what a 1% search must undercut.
void BM_ReadEveryPersonRow(benchmark::State& state) {
  PersonnelDatabase database;
  auto read = [&] { return database.PersonListRows(); };
  OpenWarm(state, database, read);
  for (auto _ : state) benchmark::DoNotOptimize(read());
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReadEveryPersonRow)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond)->MinTime(1);

// --- one keystroke in a shown window ---

// Puts the text before the keystroke into `box` without a search.
void PutTextBefore(QLineEdit& box, const SearchText& text) {
  {
    const QSignalBlocker quiet(box);
    box.setText(QString::fromUtf8(text.before));
  }
  QCoreApplication::processEvents();
}

// Types the keystroke, then runs the events until the list holds the search's complete
// result (a list that reads its matches in the background says when it has them all).
void TypeKeystroke(QLineEdit& box, const SearchText& text, const QAbstractItemModel& list) {
  QTest::keyClick(&box, text.key);
  QCoreApplication::processEvents();
  while (list.property("complete").isValid() && !list.property("complete").toBool()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  QCoreApplication::processEvents();
}

// Times keystrokes into `box`. One untimed keystroke comes first, as the bare reads read
// once first: it releases the whole table that the list showed since the window opened.
int64_t MeasureKeystrokes(benchmark::State& state, QLineEdit& box, const QAbstractItemModel& list) {
  const SearchText& text = TextFor(state);
  PutTextBefore(box, text);
  TypeKeystroke(box, text, list);
  for (auto _ : state) {
    state.PauseTiming();
    PutTextBefore(box, text);
    state.ResumeTiming();
    TypeKeystroke(box, text, list);
  }
  if (box.text() != QString::fromUtf8(text.after)) state.SkipWithError("keystroke not typed");
  return list.rowCount();
}

std::unique_ptr<MainWindow> ShownMainWindow(Archive& archive, int sideMenuItem) {
  archive.OpenWindowDatabase();
  auto window = std::make_unique<MainWindow>(archive.ArchiveSession(), archive.WindowDatabase(),
                                             archive.Reads());
  window->show();
  if (!ChooseSideMenuItem(*window, 0, sideMenuItem)) qFatal("no side-menu item");
  QCoreApplication::processEvents();
  return window;
}

QAbstractItemModel& ListModel(const MainWindow& window, const char* list) {
  return *window.findChild<QAbstractItemView*>(list)->model();
}

void BM_QuickSearchPersonKeystroke(benchmark::State& state) {
  auto window = ShownMainWindow(ArchiveFor(state), 0);
  window->findChild<QComboBox*>("组合框1")->setEditText("人事名");
  auto* box = window->findChild<QLineEdit*>("编辑框13");
  NameSearch(state, MeasureKeystrokes(state, *box, ListModel(*window, "personList")));
}
BENCHMARK(BM_QuickSearchPersonKeystroke)->Apply(ArchivesAndTexts);

void BM_QuickSearchLogKeystroke(benchmark::State& state) {
  auto window = ShownMainWindow(ArchiveFor(state), 1);
  auto* box = window->findChild<QLineEdit*>("编辑框13");
  NameSearch(state, MeasureKeystrokes(state, *box, ListModel(*window, "logList")));
}
BENCHMARK(BM_QuickSearchLogKeystroke)->Apply(ArchivesAndTexts);

void BM_SearchWindowKeystroke(benchmark::State& state) {
  auto window = ShownMainWindow(ArchiveFor(state), 0);
  if (!ChooseMenuItem(*window, "searchByNameAction")) qFatal("no search menu item");
  SearchWindow* search = ShownWindow<SearchWindow>();
  auto* box = search->findChild<QLineEdit*>("编辑框1");
  NameSearch(state, MeasureKeystrokes(state, *box, ListModel(*window, "personList")));
}
BENCHMARK(BM_SearchWindowKeystroke)->Apply(ArchivesAndTexts);

// --- statistics ---

// The floor of the statistics window: one count query of each sex, on a connection of
// its own that has read them once.
void BM_CountEachSex(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  Database database;
  if (!database.Open(archive.Folder() / PersonnelDatabase::kFileName,
                     SystemSettings::DatabasePassword(archive.Folder()))) {
    qFatal("cannot open the archive");
  }
  auto count = [&] {
    int64_t persons = 0;
    for (const char* sex : {"男", "女"}) {
      persons +=
          database
              .Query("SELECT count(*) AS persons FROM 全局浏览 WHERE 性别 = ?", {std::string(sex)})
              .Integer("persons");
    }
    return persons;
  };
  benchmark::DoNotOptimize(count());
  for (auto _ : state) benchmark::DoNotOptimize(count());
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_CountEachSex)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond)->MinTime(1);

// From the menu item to the window shown with its counts and its chart drawn once.
void BM_OpenStatisticsWindow(benchmark::State& state) {
  auto window = ShownMainWindow(ArchiveFor(state), 0);
  for (auto _ : state) {
    if (!ChooseMenuItem(*window, "statisticsAction")) qFatal("no statistics menu item");
    StatisticsWindow* statistics = ShownWindow<StatisticsWindow>();
    if (!statistics) qFatal("no statistics window");
    while (!statistics->IsCounted()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    state.PauseTiming();
    delete statistics;
    state.ResumeTiming();
  }
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_OpenStatisticsWindow)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
