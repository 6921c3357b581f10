// The floor of every list and search figure: the statements the lists run, stepped
// through the SQLCipher C API with every cell read (its text and its length), no Qt and
// no copying. Each list figure of the other benchmarks is read as a ratio to these.
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <string>

#include "BenchArchive.h"

namespace {

constexpr const char* kPersonColumns =
    "编号, 人事名, 性别, 身份, 所属部门, 身份证, 地址, 被记录时间, 操作人, 操作IP";
constexpr const char* kLogColumns = "编号, 操作方式, 操作人, 操作IP, 被操作资料, 被操作时间";

std::string PersonListSql() {
  return std::string("SELECT ") + kPersonColumns + " FROM 全局浏览 ORDER BY 编号";
}
std::string LogListSql() {
  return std::string("SELECT ") + kLogColumns + " FROM 操作记录 ORDER BY 编号";
}

void Report(benchmark::State& state, int64_t rows) {
  NameArchive(state);
  state.counters["rows"] = double(rows);
  ReportPeakMemory(state);
}

void BM_FloorPersonList(benchmark::State& state) {
  RawConnection db(ArchiveFor(state));
  int64_t rows = 0;
  for (auto _ : state) rows = db.StepAll(PersonListSql());
  Report(state, rows);
}
BENCHMARK(BM_FloorPersonList)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond);

void BM_FloorLogList(benchmark::State& state) {
  RawConnection db(ArchiveFor(state));
  int64_t rows = 0;
  for (auto _ : state) rows = db.StepAll(LogListSql());
  Report(state, rows);
}
BENCHMARK(BM_FloorLogList)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond);

// What filling both lists has to read at least: the floor of opening the main window.
void BM_FloorBothLists(benchmark::State& state) {
  RawConnection db(ArchiveFor(state));
  int64_t rows = 0;
  for (auto _ : state) rows = db.StepAll(PersonListSql()) + db.StepAll(LogListSql());
  Report(state, rows);
}
BENCHMARK(BM_FloorBothLists)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond);

// The quick search of the person list by 人事名 for "员工12" (about 1% of the rows) and
// of the log list by 被操作资料: the matches newest first, every cell read.
void FloorSearch(benchmark::State& state, const char* columns, const char* table,
                 const char* searched) {
  RawConnection db(ArchiveFor(state));
  const std::string sql = std::string("SELECT ") + columns + " FROM " + table + " WHERE " +
                          searched + " LIKE ? ORDER BY 编号 DESC";
  int64_t rows = 0;
  for (auto _ : state) rows = db.StepAll(sql, "%员工12%");
  Report(state, rows);
}

void BM_FloorPersonSearch(benchmark::State& state) {
  FloorSearch(state, kPersonColumns, "全局浏览", "人事名");
}
BENCHMARK(BM_FloorPersonSearch)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond);

void BM_FloorLogSearch(benchmark::State& state) {
  FloorSearch(state, kLogColumns, "操作记录", "被操作资料");
}
BENCHMARK(BM_FloorLogSearch)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond);

// The statistics window's counts: the persons of each sex.
void BM_FloorCountEachSex(benchmark::State& state) {
  RawConnection db(ArchiveFor(state));
  int64_t rows = 0;
  for (auto _ : state) {
    rows = db.StepAll(
        "SELECT count(CASE WHEN 性别 = '男' THEN 1 END), count(CASE WHEN 性别 = '女' THEN 1 END) "
        "FROM 全局浏览");
  }
  Report(state, rows);
}
BENCHMARK(BM_FloorCountEachSex)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
