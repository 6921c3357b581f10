// How fast the main window fills its two lists, against the floor of reading the same
// rows through PersonnelDatabase, and how long the window takes to open over a large
// archive. Peak memory of the process is reported with every result.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/SystemSettings.h"
#include "archive/MainWindow.h"
#include "archive/PersonnelDatabase.h"
#include "maintenance/ProgramFolderLayout.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Resources.h"
#include "support/OperatorActions.h"

namespace {

// Any message box means the run went wrong; a real one would wait for a click forever.
class NoDialogs : public Dialogs {
 public:
  BoxAnswer ShowMessageBox(const QString& text, BoxStyle) override { Fail(text); }
  QString ShowOpenFileDialog(const QString&) override { Fail("open-file dialog"); }
  QString BrowseForFolder(const QString&) override { Fail("folder browser"); }

 private:
  [[noreturn]] static void Fail(const QString& what) {
    std::fprintf(stderr, "unexpected: %s\n", what.toUtf8().constData());
    std::abort();
  }
};

// A laid-out program folder whose database holds generated persons and log entries.
class Archive {
 public:
  Archive(int persons, int logEntries) {
    std::string error;
    if (!LayOutProgramFolder(Folder(), error)) qFatal("%s", error.c_str());
    Fill(persons, logEntries);
    session_.programFolder = Folder();
    session_.signedInUser = [] { return std::string("admin"); };
    session_.localIp = "192.168.1.23";
  }

  std::filesystem::path Folder() const { return dir_.path().toStdString(); }
  Session& ArchiveSession() { return session_; }
  // The connection a main window over this archive (re)opens.
  PersonnelDatabase& WindowDatabase() { return database_; }

 private:
  // PersonnelDatabase commits each row on its own; a million rows need one transaction,
  // so they go in through a connection of their own.
  void Fill(int persons, int logEntries) {
    Database db;
    if (!db.Open(Folder() / PersonnelDatabase::kFileName,
                 SystemSettings::DatabasePassword(Folder()))) {
      qFatal("cannot open the archive");
    }
    std::string columns, placeholders;
    for (const PersonColumnInfo& column : kPersonColumns) {
      columns += columns.empty() ? "" : ", ";
      columns += column.name;
      placeholders += placeholders.empty() ? "?" : ", ?";
    }
    const std::string insertPerson =
        "INSERT INTO 全局浏览 (" + columns + ") VALUES (" + placeholders + ")";
    const std::string insertLogEntry =
        "INSERT INTO 操作记录 (操作方式, 操作人, 操作IP, 被操作资料, 被操作时间) "
        "VALUES (?, ?, ?, ?, ?)";
    bool ok = db.BeginTransaction();
    for (int person = 0; ok && person < persons; ++person) {
      ok = db.Execute(insertPerson, PersonValues(person)).ok;
    }
    for (int entry = 0; ok && entry < logEntries; ++entry) {
      ok = db.Execute(insertLogEntry,
                      {std::string("档案添加"), std::string("admin"), std::string("192.168.1.23"),
                       PersonName(entry), std::string("2026-03-14")})
               .ok;
    }
    if (!ok || !db.Commit()) qFatal("cannot fill the archive");
  }

  static std::string PersonName(int number) { return "员工" + std::to_string(number); }

  // Values of the lengths a real archive holds: short names, 18-digit ID numbers,
  // addresses and histories of a few dozen characters.
  static std::vector<SqlValue> PersonValues(int number) {
    std::vector<SqlValue> values;
    for (int column = 0; column < kPersonColumnCount; ++column) {
      values.emplace_back("资料" + std::to_string(column) + "-" + std::to_string(number));
    }
    values[int(PersonColumn::Name)] = PersonName(number);
    values[int(PersonColumn::Sex)] = std::string(number % 2 ? "男" : "女");
    values[int(PersonColumn::IdNumber)] = "11010119900101" + std::to_string(1000 + number % 9000);
    values[int(PersonColumn::Address)] = "北京市朝阳区建国路" + std::to_string(number) + "号";
    values[int(PersonColumn::EntryDate)] = std::string("2020-01-01");
    values[int(PersonColumn::Operator)] = std::string("admin");
    values[int(PersonColumn::OperatorIp)] = std::string("192.168.1.23");
    values[int(PersonColumn::WorkHistory)] =
        std::string("2015年至2020年在某公司任职，负责档案管理");
    return values;
  }

  QTemporaryDir dir_;
  Session session_;
  PersonnelDatabase database_;
};

// Archives are built once per run, on first use, outside every timed loop.
Archive& SmallArchive() {
  static Archive archive(1'000, 10'000);
  return archive;
}
Archive& LargeArchive() {
  static Archive archive(100'000, 1'000'000);
  return archive;
}
Archive& ArchiveFor(const benchmark::State& state) {
  return state.range(0) == 0 ? SmallArchive() : LargeArchive();
}

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

void NameArchive(benchmark::State& state) {
  state.SetLabel(state.range(0) == 0 ? "1000 persons, 10000 log entries"
                                     : "100000 persons, 1000000 log entries");
}

void OpenArchive(Archive& archive, PersonnelDatabase& database) {
  if (!database.Open(archive.Folder() / PersonnelDatabase::kFileName,
                     SystemSettings::DatabasePassword(archive.Folder()))) {
    qFatal("cannot open the archive");
  }
}

// --- the floor: reading the rows, nothing shown ---

void BM_ReadPersonRows(benchmark::State& state) {
  PersonnelDatabase database;
  OpenArchive(ArchiveFor(state), database);
  for (auto _ : state) benchmark::DoNotOptimize(database.PersonListRows());
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReadPersonRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_ReadLogRows(benchmark::State& state) {
  PersonnelDatabase database;
  OpenArchive(ArchiveFor(state), database);
  for (auto _ : state) benchmark::DoNotOptimize(database.OperationLogRows());
  NameArchive(state);
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReadLogRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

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
BENCHMARK(BM_ReadBothTables)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// --- the lists of a shown main window ---

// Changes one person to itself: enough for the lists to read the tables again.
void ChangeArchive(Archive& archive) {
  PersonnelDatabase& database = archive.WindowDatabase();
  const std::optional<PersonnelRecord> first = database.FindPerson(1);
  if (!first || database.UpdatePerson(1, *first) != 1) qFatal("cannot change the archive");
}

std::unique_ptr<MainWindow> OpenWindow(Archive& archive) {
  return std::make_unique<MainWindow>(archive.ArchiveSession(), archive.WindowDatabase());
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
BENCHMARK(BM_RefillPersonList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same on a window that was never shown: the fill without the painting of the rows.
void BM_RefillPersonListNotShown(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  auto window = OpenWindow(archive);
  MeasureRefills(state, archive, *window, &MainWindow::RefillPersonList);
}
BENCHMARK(BM_RefillPersonListNotShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// Events are let run after the refill so the view's own work on the new rows counts.
void BM_RefillOperationLogList(benchmark::State& state) {
  Archive& archive = ArchiveFor(state);
  auto window = ShownMainWindow(archive, 1);
  MeasureRefills(state, archive, *window, [](MainWindow& shown) {
    shown.RefillOperationLogList();
    QCoreApplication::processEvents();
  });
}
BENCHMARK(BM_RefillOperationLogList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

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
BENCHMARK(BM_OpenMainWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  LoadResources();
  NoDialogs dialogs;
  Dialogs::Install(&dialogs);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Dialogs::Install(nullptr);
  return 0;
}
