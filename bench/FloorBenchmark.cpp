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
// of the log list by 被操作资料.
void BM_FloorPersonSearch(benchmark::State& state) {
  RawConnection db(ArchiveFor(state));
  const std::string sql =
      std::string("SELECT ") + kPersonColumns + " FROM 全局浏览 WHERE 人事名 LIKE ? ORDER BY 编号 DESC";
  int64_t rows = 0;
  for (auto _ : state) rows = db.StepAll(sql, "%员工12%");
  Report(state, rows);
}
BENCHMARK(BM_FloorPersonSearch)->Apply(ArchiveSizes)->Unit(benchmark::kMillisecond);

void BM_FloorLogSearch(benchmark::State& state) {
  RawConnection db(ArchiveFor(state));
  const std::string sql =
      std::string("SELECT ") + kLogColumns + " FROM 操作记录 WHERE 被操作资料 LIKE ? ORDER BY 编号 DESC";
  int64_t rows = 0;
  for (auto _ : state) rows = db.StepAll(sql, "%员工12%");
  Report(state, rows);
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
