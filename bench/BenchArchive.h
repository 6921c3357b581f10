#pragma once

// What the benchmark programs share: generated archives of 1,000 and 100,000 persons
// (10,000 and 1,000,000 log entries), built once per run on first use, and the way each
// result names its archive and reports the peak memory of the process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTemporaryDir>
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
    Transaction filling(db);
    bool ok = filling.Began();
    for (int person = 0; ok && person < persons; ++person) {
      ok = db.Execute(insertPerson, PersonValues(person)).ok;
    }
    for (int entry = 0; ok && entry < logEntries; ++entry) {
      ok = db.Execute(insertLogEntry,
                      {std::string("档案添加"), std::string("admin"), std::string("192.168.1.23"),
                       PersonName(entry), std::string("2026-03-14")})
               .ok;
    }
    if (!ok || !filling.Commit()) qFatal("cannot fill the archive");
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
