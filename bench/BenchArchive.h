#pragma once

// What the benchmark programs share: generated archives of 1,000 and 100,000 persons
// (10,000 and 1,000,000 log entries), and of 1,000,000 / 10,000,000 when
// QUILLARY_BENCH_HUGE is set; the way each result names its archive and reports the peak
// memory of the process. Archives are kept between runs in QUILLARY_BENCH_CACHE (default
// the system's temporary folder), since the largest takes minutes to generate.
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Session.h"
#include "app/SystemSettings.h"
#include "archive/PersonnelDatabase.h"
#include "maintenance/ProgramFolderLayout.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Resources.h"
#include "program/ProgramStores.h"

namespace {

// Any message box means the run went wrong; a real one would wait for a click forever.
class NoDialogs : public Dialogs {
 public:
  BoxAnswer ShowMessageBox(QWidget&, const QString& text, BoxStyle) override { Fail(text); }
  QString ShowOpenFileDialog(QWidget&, const QString&) override { Fail("open-file dialog"); }
  QString BrowseForFolder(QWidget&, const QString&) override { Fail("folder browser"); }

 private:
  [[noreturn]] static void Fail(const QString& what) {
    std::fprintf(stderr, "unexpected: %s\n", what.toUtf8().constData());
    std::abort();
  }
};

// A laid-out program folder whose database holds generated persons and log entries; kept
// between runs, and generated again only when the last generation did not complete.
class Archive {
 public:
  Archive(int persons, int logEntries) : persons_(persons), logEntries_(logEntries) {
    const char* cache = std::getenv("QUILLARY_BENCH_CACHE");
    folder_ = std::filesystem::path(cache && *cache ? cache : QDir::tempPath().toStdString()) /
              ("quillary-bench-" + std::to_string(persons) + "-" + std::to_string(logEntries));
    const std::filesystem::path complete = folder_ / "generated";
    if (!std::filesystem::exists(complete)) {
      std::filesystem::remove_all(folder_);
      std::filesystem::create_directories(folder_);
      std::string error;
      if (!LayOutProgramFolder(Folder(), error)) qFatal("%s", error.c_str());
      std::fprintf(stderr, "generating %s\n", folder_.c_str());
      Fill(persons, logEntries);
      std::FILE* marker = std::fopen(complete.c_str(), "w");
      if (marker) std::fclose(marker);
    }
    stores_.session.programFolder = Folder();
    stores_.session.signedInUser = "admin";
    stores_.session.localIp = "192.168.1.23";
  }

  std::filesystem::path Folder() const { return folder_; }
  // The rows as generated: 编号 1 to Persons() and 1 to LogEntries().
  int Persons() const { return persons_; }
  int LogEntries() const { return logEntries_; }
  std::filesystem::path DatabaseFile() const { return folder_ / PersonnelDatabase::kFileName; }
  Session& ArchiveSession() { return stores_.session; }
  // The connection a main window over this archive works on, opened afresh by
  // OpenWindowDatabase as the program does before each main window.
  PersonnelDatabase& WindowDatabase() { return stores_.database; }
  // The program's background reads over this archive.
  ReadPool& Reads() { return stores_.reads; }
  void OpenWindowDatabase() {
    if (!stores_.OpenDatabase()) qFatal("cannot open the archive");
  }

 private:
  // One transaction and two prepared statements: millions of rows go in within minutes.
  void Fill(int persons, int logEntries) {
    sqlite3* connection = nullptr;
    const std::string password = SystemSettings::DatabasePassword(Folder());
    sqlite3_open(DatabaseFile().c_str(), &connection);
    sqlite3_key(connection, password.data(), int(password.size()));
    sqlite3_exec(connection, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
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
    bool ok = sqlite3_exec(connection, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    auto insert = [&](const std::vector<std::string>& values) {
      for (size_t i = 0; i < values.size(); ++i) {
        sqlite3_bind_text(statement, int(i + 1), values[i].data(), int(values[i].size()),
                          SQLITE_TRANSIENT);
      }
      ok = ok && sqlite3_step(statement) == SQLITE_DONE;
      sqlite3_reset(statement);
    };
    sqlite3_prepare_v2(connection, insertPerson.c_str(), -1, &statement, nullptr);
    for (int person = 0; ok && person < persons; ++person) insert(PersonValues(person));
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(connection, insertLogEntry.c_str(), -1, &statement, nullptr);
    for (int entry = 0; ok && entry < logEntries; ++entry) {
      insert({"档案添加", "admin", "192.168.1.23", PersonName(entry), "2026-03-14"});
    }
    sqlite3_finalize(statement);
    ok = ok && sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(connection);
    if (!ok) qFatal("cannot fill the archive");
  }

  static std::string PersonName(int number) { return "员工" + std::to_string(number); }

  // Values of the lengths a real archive holds: short names, 18-digit ID numbers,
  // addresses and histories of a few dozen characters.
  static std::vector<std::string> PersonValues(int number) {
    std::vector<std::string> values;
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

  int persons_;
  int logEntries_;
  std::filesystem::path folder_;
  ProgramStores stores_;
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
Archive& HugeArchive() {
  static Archive archive(1'000'000, 10'000'000);
  return archive;
}
// Argument 0: 1k / 10k, 1: 100k / 1M, 2: 1M / 10M.
Archive& ArchiveFor(const benchmark::State& state) {
  switch (state.range(0)) {
    case 0:
      return SmallArchive();
    case 1:
      return LargeArchive();
    default:
      return HugeArchive();
  }
}

// The archive sizes to run: the huge one only on request.
bool HugeArchiveRequested() { return !qEnvironmentVariableIsEmpty("QUILLARY_BENCH_HUGE"); }
void ArchiveSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(0)->Arg(1);
  if (HugeArchiveRequested()) benchmark->Arg(2);
}

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

void NameArchive(benchmark::State& state) {
  static const char* const kLabels[] = {"1k persons, 10k log entries",
                                        "100k persons, 1M log entries",
                                        "1M persons, 10M log entries"};
  state.SetLabel(kLabels[state.range(0)]);
}

[[maybe_unused]] void OpenArchive(Archive& archive, PersonnelDatabase& database) {
  if (!database.Open(archive.Folder() / PersonnelDatabase::kFileName,
                     SystemSettings::DatabasePassword(archive.Folder()))) {
    qFatal("cannot open the archive");
  }
}

// A connection as the program opens it: the key and the program's page size.
class RawConnection {
 public:
  explicit RawConnection(Archive& archive) {
    const std::string password = SystemSettings::DatabasePassword(archive.Folder());
    if (sqlite3_open_v2(archive.DatabaseFile().c_str(), &connection_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_key(connection_, password.data(), int(password.size())) != SQLITE_OK ||
        sqlite3_exec(connection_, "PRAGMA cipher_page_size = 4096", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
      qFatal("cannot open the archive");
    }
  }
  ~RawConnection() { sqlite3_close_v2(connection_); }

  sqlite3* Handle() const { return connection_; }

  // Steps every row of `sql` (one optional text parameter), reading every cell; the
  // number of rows.
  int64_t StepAll(const std::string& sql, const char* parameter = nullptr) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      qFatal("cannot prepare %s", sql.c_str());
    }
    if (parameter) sqlite3_bind_text(statement, 1, parameter, -1, SQLITE_STATIC);
    int64_t rows = 0;
    size_t bytes = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
      for (int column = 0; column < columns; ++column) {
        const unsigned char* text = sqlite3_column_text(statement, column);
        bytes += size_t(sqlite3_column_bytes(statement, column));
        benchmark::DoNotOptimize(text);
      }
      ++rows;
    }
    sqlite3_finalize(statement);
    benchmark::DoNotOptimize(bytes);
    return rows;
  }

 private:
  sqlite3* connection_ = nullptr;
};

}  // namespace

// Runs the benchmarks of the program on the offscreen platform, failing on any dialog.
inline int RunBenchmarks(int argc, char** argv) {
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
