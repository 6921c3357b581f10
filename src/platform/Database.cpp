#include "platform/Database.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <QtGlobal>
#include <climits>
#include <cstring>
#include <fstream>
#include <system_error>

#ifndef SQLITE_HAS_CODEC
#error "Database needs SQLCipher's key functions: build with SQLITE_HAS_CODEC"
#endif

namespace {

// The engine's own words for the last failure of `connection`.
std::string EngineError(sqlite3* connection) {
  const char* message = connection ? sqlite3_errmsg(connection) : nullptr;
  return message ? message : "no connection";
}

// Waits this long for another connection's lock before a statement gives up.
constexpr int kBusyTimeoutMs = 5000;

bool IsBlank(const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r' && *text != '\f' &&
        *text != '\v') {
      return false;
    }
  }
  return true;
}

// True when `tail` (what sqlite3_prepare left after the first statement) holds no
// further statement: a second statement would otherwise be dropped without a word.
bool HoldsNoFurtherStatement(sqlite3* connection, const char* tail, const char* end) {
  if (tail == nullptr || tail >= end) return true;
  std::string rest(tail, end);
  if (IsBlank(rest.c_str())) return true;
  sqlite3_stmt* next = nullptr;
  int rc = sqlite3_prepare_v2(connection, rest.c_str(), int(rest.size()), &next, nullptr);
  bool none = rc == SQLITE_OK && next == nullptr;  // only comments or semicolons
  sqlite3_finalize(next);
  return none;
}

bool Bind(sqlite3_stmt* statement, const std::vector<SqlValue>& parameters,
          sqlite3_destructor_type lifetime) {
  if (sqlite3_bind_parameter_count(statement) != int(parameters.size())) return false;
  for (int i = 0; i < int(parameters.size()); ++i) {
    const SqlValue& value = parameters[i];
    int rc = SQLITE_OK;
    if (std::holds_alternative<std::nullptr_t>(value)) {
      rc = sqlite3_bind_null(statement, i + 1);
    } else if (const int64_t* number = std::get_if<int64_t>(&value)) {
      rc = sqlite3_bind_int64(statement, i + 1, *number);
    } else {
      const std::string& text = std::get<std::string>(value);
      if (text.size() > size_t(INT_MAX)) return false;
      rc = sqlite3_bind_text(statement, i + 1, text.data(), int(text.size()), lifetime);
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

// A prepared and bound statement, or null (with the reason in `error`) when the engine
// rejects the text, the text is empty, holds more than one statement, or the parameters
// do not fit it.
sqlite3_stmt* Prepare(sqlite3* connection, std::string_view sql,
                      const std::vector<SqlValue>& parameters, sqlite3_destructor_type lifetime,
                      std::string& error) {
  if (connection == nullptr || sql.size() > size_t(INT_MAX)) {
    error = connection ? "statement too long" : "no database open";
    return nullptr;
  }
  sqlite3_stmt* statement = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(connection, sql.data(), int(sql.size()), &statement, &tail) != SQLITE_OK) {
    error = EngineError(connection);
    sqlite3_finalize(statement);
    return nullptr;
  }
  if (statement == nullptr) {
    error = "no statement in the text";
    return nullptr;
  }
  if (!HoldsNoFurtherStatement(connection, tail, sql.data() + sql.size())) {
    error = "more than one statement";
  } else if (!Bind(statement, parameters, lifetime)) {
    error = "the parameters do not fit the statement";
  } else {
    return statement;
  }
  sqlite3_finalize(statement);
  return nullptr;
}

// The key only takes effect at the first read: a wrong key, a plain SQLite file and a
// file of random bytes all fail here.
bool ReadsWithKey(sqlite3* connection) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection, "SELECT count(*) FROM sqlite_master", -1, &statement,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return false;
  }
  bool ok = sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  return ok;
}

// Pages of 4 KiB: a list reads the whole table, and every page is a read and a
// decryption of its own, so larger pages read several times faster than the engine's
// 1 KiB default.
constexpr int kCipherPageSize = 4096;

// A connection to an existing file with the key applied; null (with the engine's reason
// in `error`) when the file cannot be opened or does not read with this key and page size
// (0: the engine's default).
sqlite3* Connect(const std::filesystem::path& file, const std::string& password, int pageSize,
                 DatabaseAccess access, std::string& error) {
  sqlite3* connection = nullptr;
  // One connection used by one thread: the engine's own locking would only cost time.
  const int mode =
      access == DatabaseAccess::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
  if (sqlite3_open_v2(file.c_str(), &connection, mode | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    error = EngineError(connection);
    sqlite3_close_v2(connection);
    return nullptr;
  }
  sqlite3_busy_timeout(connection, kBusyTimeoutMs);
  std::string setPageSize = "PRAGMA cipher_page_size = " + std::to_string(pageSize);
  if (sqlite3_key(connection, password.data(), int(password.size())) != SQLITE_OK ||
      (pageSize != 0 &&
       sqlite3_exec(connection, setPageSize.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) ||
      !ReadsWithKey(connection)) {
    error = EngineError(connection);
    sqlite3_close_v2(connection);
    return nullptr;
  }
  // A bounded cache of decrypted pages (KiB): enough for the paths from the root to the
  // rows a list shows, never a decrypted copy of a whole table kept for the session.
  sqlite3_exec(connection, "PRAGMA cache_size = -8192", nullptr, nullptr, nullptr);
  return connection;
}

bool StartsWithPlainSqliteHeader(const std::filesystem::path& file) {
  static constexpr char kPlainHeader[16] = "SQLite format 3";  // with its NUL
  char head[16] = {};
  std::ifstream in(file, std::ios::binary);
  if (!in.read(head, sizeof head)) return true;  // too short to be encrypted: refuse it
  return std::memcmp(head, kPlainHeader, sizeof head) == 0;
}

}  // namespace

// ---------------------------------------------------------------- RecordSet

RecordSet::RecordSet(sqlite3_stmt* statement) : statement_(statement) {
  atEnd_ = statement_ == nullptr || sqlite3_step(statement_) != SQLITE_ROW;
}

RecordSet::RecordSet(RecordSet&& other) noexcept
    : statement_(other.statement_),
      atEnd_(other.atEnd_),
      columnIndexes_(std::move(other.columnIndexes_)),
      columnIndexesBuilt_(other.columnIndexesBuilt_) {
  other.statement_ = nullptr;
  other.atEnd_ = true;
  other.columnIndexes_.clear();
  other.columnIndexesBuilt_ = false;
}

RecordSet& RecordSet::operator=(RecordSet&& other) noexcept {
  if (this != &other) {
    Close();
    statement_ = other.statement_;
    atEnd_ = other.atEnd_;
    columnIndexes_ = std::move(other.columnIndexes_);
    columnIndexesBuilt_ = other.columnIndexesBuilt_;
    other.statement_ = nullptr;
    other.atEnd_ = true;
    other.columnIndexes_.clear();
    other.columnIndexesBuilt_ = false;
  }
  return *this;
}

RecordSet::~RecordSet() { Close(); }

bool RecordSet::AtEnd() const { return atEnd_; }

void RecordSet::MoveNext() {
  if (atEnd_) return;
  atEnd_ = sqlite3_step(statement_) != SQLITE_ROW;
}

std::string RecordSet::Text(std::string_view column) const { return TextAt(ColumnIndex(column)); }

std::string RecordSet::TextAt(int columnIndex) const {
  if (atEnd_ || columnIndex < 0 || columnIndex >= sqlite3_column_count(statement_) ||
      sqlite3_column_type(statement_, columnIndex) == SQLITE_NULL) {
    return {};
  }
  // Asks for the text before its length, as the engine requires; an integer comes back
  // as its decimal text.
  const unsigned char* text = sqlite3_column_text(statement_, columnIndex);
  int length = sqlite3_column_bytes(statement_, columnIndex);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text), size_t(length));
}

int64_t RecordSet::Integer(std::string_view column) const {
  int index = ColumnIndex(column);
  if (atEnd_ || index < 0) return 0;
  return sqlite3_column_int64(statement_, index);
}

int64_t RecordSet::IntegerAt(int columnIndex) const {
  return atEnd_ ? 0 : sqlite3_column_int64(statement_, columnIndex);
}

int RecordSet::ColumnIndex(std::string_view column) const {
  if (statement_ == nullptr) return -1;
  if (!columnIndexesBuilt_) {
    int count = sqlite3_column_count(statement_);
    columnIndexes_.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
      const char* name = sqlite3_column_name(statement_, i);
      if (name != nullptr) columnIndexes_.emplace(name, i);  // the first of equal names wins
    }
    columnIndexesBuilt_ = true;
  }
  auto found = columnIndexes_.find(column);
  return found == columnIndexes_.end() ? -1 : found->second;
}

void RecordSet::Close() {
  if (statement_ != nullptr) sqlite3_finalize(statement_);
  statement_ = nullptr;
  atEnd_ = true;
  columnIndexes_.clear();
  columnIndexesBuilt_ = false;
}

// ---------------------------------------------------------------- Database

Database::~Database() { Close(); }

bool Database::Open(const std::filesystem::path& file, const std::string& password,
                    DatabaseAccess access) {
  Close();
  if (password.empty() || password.size() > size_t(INT_MAX)) {
    return Failed("cannot open " + file.string() + ": no usable password");
  }
  std::error_code error;
  // An empty file would pass for a new, empty database.
  if (!std::filesystem::is_regular_file(file, error) ||
      std::filesystem::file_size(file, error) == 0 || error) {
    return Failed("cannot open " + file.string() + ": " +
                  (error ? error.message() : "not a regular file with content"));
  }
  // Files of this program use the larger pages; one written with the engine's defaults
  // (by the sqlcipher shell, say) opens as well.
  std::string reason;
  connection_ = Connect(file, password, kCipherPageSize, access, reason);
  if (connection_ == nullptr) connection_ = Connect(file, password, 0, access, reason);
  if (connection_ == nullptr) return Failed("cannot open " + file.string() + ": " + reason);
  lastError_.clear();
  return true;
}

bool Database::Failed(std::string reason) {
  qWarning("Database: %s", reason.c_str());
  lastError_ = std::move(reason);
  return false;
}

bool Database::Create(const std::filesystem::path& file, const std::string& password) {
  Close();
  if (password.empty() || password.size() > size_t(INT_MAX)) return false;
  // O_EXCL: an existing file is never taken over, not even one that appears meanwhile.
  // Owner-only: whoever makes the file decides who else may read it.
  int descriptor = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (descriptor < 0) {
    return Failed("cannot create " + file.string() + ": " + std::strerror(errno));
  }
  ::close(descriptor);

  // An empty file reads as an empty database, so the page size still takes effect.
  std::string reason = "the engine does not encrypt";
  sqlite3* connection = Connect(file, password, kCipherPageSize, DatabaseAccess::ReadWrite, reason);
  bool ok =
      connection != nullptr &&
      // The engine writes nothing until the first change: this writes the first
      // page, so the new file is a database that Open accepts.
      sqlite3_exec(connection, "PRAGMA user_version = 0", nullptr, nullptr, nullptr) == SQLITE_OK &&
      // A plain header would mean the engine linked in does not encrypt.
      !StartsWithPlainSqliteHeader(file);
  if (!ok) {
    if (connection != nullptr && sqlite3_errcode(connection) != SQLITE_OK) {
      reason = EngineError(connection);
    }
    sqlite3_close_v2(connection);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return Failed("cannot create " + file.string() + ": " + reason);
  }
  connection_ = connection;
  lastError_.clear();
  return true;
}

bool Database::IsOpen() const { return connection_ != nullptr; }

void Database::Close() {
  // close_v2 lets a record set that outlives its connection still finalize safely.
  if (connection_ != nullptr) sqlite3_close_v2(connection_);
  connection_ = nullptr;
}

void Database::SetInterruptCheck(std::function<bool()> interrupted) {
  interrupted_ = std::move(interrupted);
  if (connection_ == nullptr) return;
  if (!interrupted_) {
    sqlite3_progress_handler(connection_, 0, nullptr, nullptr);
    return;
  }
  constexpr int kStepsBetweenChecks = 4096;
  sqlite3_progress_handler(
      connection_, kStepsBetweenChecks,
      [](void* check) { return (*static_cast<std::function<bool()>*>(check))() ? 1 : 0; },
      &interrupted_);
}

RecordSet Database::Query(std::string_view sql, const std::vector<SqlValue>& parameters) {
  // The record set steps on after this call returns, so the engine keeps its own copy
  // of every bound text.
  std::string error;
  sqlite3_stmt* statement = Prepare(connection_, sql, parameters, SQLITE_TRANSIENT, error);
  if (statement == nullptr) Failed("query refused: " + error);
  return RecordSet(statement);
}

Database::ExecuteResult Database::Execute(std::string_view sql,
                                          const std::vector<SqlValue>& parameters) {
  ExecuteResult result;
  std::string error;
  sqlite3_stmt* statement = Prepare(connection_, sql, parameters, SQLITE_STATIC, error);
  if (statement == nullptr) {
    Failed("statement refused: " + error);
    return result;
  }
  int totalBefore = sqlite3_total_changes(connection_);
  int rc = SQLITE_ROW;
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  sqlite3_finalize(statement);
  result.ok = rc == SQLITE_DONE;
  if (!result.ok) Failed("statement failed: " + EngineError(connection_));
  // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE; a statement
  // that changed nothing (BEGIN, CREATE) must not report that older count.
  if (result.ok && sqlite3_total_changes(connection_) != totalBefore) {
    result.changedRows = sqlite3_changes(connection_);
  }
  return result;
}

bool Database::ExecuteScript(std::string_view sql) {
  if (connection_ == nullptr) return false;
  std::string text(sql);
  if (sqlite3_exec(connection_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Failed("script failed: " + EngineError(connection_));
  }
  return true;
}

Transaction::Transaction(Database& db) : db_(db) { open_ = db_.Execute("BEGIN IMMEDIATE").ok; }

Transaction::~Transaction() {
  if (open_) db_.Execute("ROLLBACK");
}

bool Transaction::Commit() {
  if (!open_) return false;
  if (db_.Execute("COMMIT").ok) {
    open_ = false;
    return true;
  }
  // A failed COMMIT can leave the transaction open; the destructor's ROLLBACK ends it, and
  // one that the engine already ended makes that ROLLBACK a harmless failure.
  return false;
}

uint64_t Database::ChangeStamp() {
  if (connection_ == nullptr) return 0;
  // data_version moves when another connection commits; the total of changes moves
  // with every row this connection changes.
  uint64_t dataVersion = 0;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection_, "PRAGMA data_version", -1, &statement, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    dataVersion = uint64_t(sqlite3_column_int64(statement, 0));
  }
  sqlite3_finalize(statement);
  uint64_t ownChanges = uint32_t(sqlite3_total_changes(connection_));
  return (dataVersion << 32) ^ ownChanges;
}
