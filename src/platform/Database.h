#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A value bound to a statement parameter: every value of the program goes in this way,
// never pasted into the statement text.
using SqlValue = std::variant<std::nullptr_t, int64_t, std::string>;

// The rows of one SELECT, read forward. A statement the engine rejects gives a record
// set that is at its end at once.
class RecordSet {
 public:
  RecordSet() = default;
  RecordSet(RecordSet&&) noexcept;
  RecordSet& operator=(RecordSet&&) noexcept;
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;
  ~RecordSet();

  bool AtEnd() const;
  void MoveNext();

  // The column's value as text: integers as decimal text, NULL and an unknown column
  // name as empty text.
  std::string Text(std::string_view column) const;
  // Faster access by position in the SELECT list.
  std::string TextAt(int columnIndex) const;
  int64_t Integer(std::string_view column) const;
  int64_t IntegerAt(int columnIndex) const;
  int ColumnIndex(std::string_view column) const;  // -1 when the set lacks it

  void Close();

 private:
  friend class Database;
  explicit RecordSet(sqlite3_stmt* statement);

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };

  sqlite3_stmt* statement_ = nullptr;
  bool atEnd_ = true;
  // Built on the first lookup by name; readers by position never pay for it.
  mutable std::unordered_map<std::string, int, NameHash, std::equal_to<>> columnIndexes_;
  mutable bool columnIndexesBuilt_ = false;
};

// A connection that only reads cannot change the file, whatever its statements say.
enum class DatabaseAccess { ReadWrite, ReadOnly };

// One connection to an encrypted SQLCipher database file.
class Database {
 public:
  struct ExecuteResult {
    bool ok = false;
    int changedRows = 0;
  };

  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Opens an existing file with its password. False for a missing file, an empty or
  // wrong password, and a file that is not a database.
  bool Open(const std::filesystem::path& file, const std::string& password,
            DatabaseAccess access = DatabaseAccess::ReadWrite);

  // Creates a new encrypted database file (it must not exist yet), readable by its owner
  // only, and keeps it open.
  bool Create(const std::filesystem::path& file, const std::string& password);

  bool IsOpen() const;
  void Close();

  RecordSet Query(std::string_view sql, const std::vector<SqlValue>& parameters = {});
  ExecuteResult Execute(std::string_view sql, const std::vector<SqlValue>& parameters = {});

  // Runs several statements separated by ";" (schema creation); no parameters.
  bool ExecuteScript(std::string_view sql);

  // Changes when any connection has changed the file since the last call returned the
  // same value: lets a reader keep rows it has already read.
  uint64_t ChangeStamp();

  // Makes every statement of this connection stop (and fail) as soon as `interrupted`
  // returns true; it is asked every few thousand steps of the engine, on the thread that
  // runs the statement. An empty function removes the check.
  void SetInterruptCheck(std::function<bool()> interrupted);

  // Why the last open, statement or query failed (the engine's words where it gave
  // some); every failure is also written to standard error.
  const std::string& LastError() const { return lastError_; }

 private:
  // Keeps and reports the reason; always false.
  bool Failed(std::string reason);

  sqlite3* connection_ = nullptr;
  std::string lastError_;
  std::function<bool()> interrupted_;
};

// One transaction on a connection, taken with the write lock at once (so what is read in
// it stays true until the commit), and rolled back when it goes out of scope uncommitted:
// no early return can leave half a change behind or a transaction open.
class Transaction {
 public:
  explicit Transaction(Database& db);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // False when the transaction could not begin: nothing may be written under it.
  bool Began() const { return open_; }
  // False, with everything rolled back, when it had not begun or the commit failed.
  bool Commit();

 private:
  Database& db_;
  bool open_ = false;
};
