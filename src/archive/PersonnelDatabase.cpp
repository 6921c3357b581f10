#include "archive/PersonnelDatabase.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "archive/RecordId.h"
#include "platform/Files.h"

namespace fs = std::filesystem;

namespace {

// A text column that takes empty text and refuses more than `length` characters: the
// statement that writes a longer value fails instead of cutting it.
std::string TextColumn(const std::string& name, int length) {
  return ", \"" + name + "\" TEXT CHECK (length(\"" + name + "\") <= " + std::to_string(length) +
         ")";
}

std::string PersonTextColumns() {
  std::string columns;
  for (const PersonColumnInfo& column : kPersonColumns) {
    columns += TextColumn(column.name, column.length);
  }
  return columns;
}

// 编号 is an autonumber that is never handed out twice, also after a delete.
constexpr const char* kIdColumn = "\"编号\" INTEGER PRIMARY KEY AUTOINCREMENT";

std::string BlankSchema() {
  std::string persons = PersonTextColumns();
  std::string schema;
  schema += "CREATE TABLE \"全局浏览\" (" + std::string(kIdColumn) + persons + ");\n";
  schema += "CREATE TABLE \"回收站\" (" + std::string(kIdColumn) + persons +
            TextColumn("回收时间", 255) + ");\n";
  schema += "CREATE TABLE \"操作记录\" (" + std::string(kIdColumn) + TextColumn("操作方式", 50) +
            TextColumn("操作人", 50) + TextColumn("操作IP", 50) + TextColumn("被操作资料", 50) +
            TextColumn("被操作时间", 255) + ");\n";
  schema += "CREATE TABLE \"部门\" (" + std::string(kIdColumn) + TextColumn("部门名", 50) +
            TextColumn("部门ABC", 255) + ");\n";
  schema += "CREATE TABLE \"背景\" (" + std::string(kIdColumn) + TextColumn("颜色值", 50) +
            ", \"操作时间\" TEXT" + TextColumn("操作人", 50) + TextColumn("操作IP", 50) + ");\n";
  return schema;
}

// "人事名, 性别, ..., 身份证反面": the 34 person columns in table order.
const std::string& PersonColumnList() {
  static const std::string list = [] {
    std::string text;
    for (const PersonColumnInfo& column : kPersonColumns) {
      if (!text.empty()) text += ", ";
      text += column.name;
    }
    return text;
  }();
  return list;
}

std::string Placeholders(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += i == 0 ? "?" : ", ?";
  return text;
}

std::vector<SqlValue> PersonValues(const PersonnelRecord& person) {
  std::vector<SqlValue> values;
  values.reserve(kPersonColumnCount + 1);
  for (const std::string& value : person.values) values.emplace_back(value);
  return values;
}

// Reads every row of `rows` into a table of `columnCount` cells per row. `rowsAtMost`
// (a bound, not a count) lets the cells be reserved at once: growing a vector of
// millions of strings step by step costs about as much as reading them.
TextTable ReadTable(RecordSet rows, int columnCount, int64_t rowsAtMost) {
  // Reserved but untouched memory costs no more than address space; past this the
  // vector grows as it must.
  constexpr int64_t kMostCellsReserved = int64_t{1} << 24;
  TextTable table;
  table.columnCount = columnCount;
  int64_t reserved = std::clamp<int64_t>(rowsAtMost, 0, kMostCellsReserved / columnCount);
  table.cells.reserve(size_t(reserved * columnCount));
  for (; !rows.AtEnd(); rows.MoveNext()) {
    for (int column = 0; column < columnCount; ++column) {
      table.cells.push_back(rows.TextAt(column));
    }
  }
  return table;
}

// The rows of "SELECT <columns> FROM <table> <condition>", read in one pass; every name
// and the condition are this file's own constants, never typed text, and every value is
// bound. 编号 is never given twice, so the span between its lowest and highest value
// bounds the number of rows; each end is one look into the key, not a pass over the
// table.
TextTable ReadRows(Database& db, const std::string& table, const std::string& columns,
                   int columnCount, const std::string& condition,
                   const std::vector<SqlValue>& parameters = {}) {
  RecordSet span = db.Query("SELECT (SELECT max(编号) FROM " + table +
                            ") - (SELECT min(编号) FROM " + table + ") + 1 AS span");
  const int64_t rowsAtMost = span.AtEnd() ? 0 : span.Integer("span");
  span.Close();
  return ReadTable(db.Query("SELECT " + columns + " FROM " + table + " " + condition, parameters),
                   columnCount, rowsAtMost);
}

enum class RowOrder { OldestFirst, NewestFirst };

// Every row of `table` in the order of 编号, with `columns` ("编号, ...").
TextTable ReadWholeTable(Database& db, const std::string& table, const std::string& columns,
                         int columnCount, RowOrder order = RowOrder::OldestFirst) {
  return ReadRows(db, table, columns, columnCount,
                  order == RowOrder::NewestFirst ? "ORDER BY 编号 DESC" : "ORDER BY 编号");
}

constexpr const char* kPersonListColumns =
    "编号, 人事名, 性别, 身份, 所属部门, 身份证, 地址, 被记录时间, 操作人, 操作IP";
constexpr int kPersonListColumnCount = 10;
constexpr const char* kLogListColumns = "编号, 操作方式, 操作人, 操作IP, 被操作资料, 被操作时间";
constexpr int kLogListColumnCount = 6;

// A search finds its text anywhere in the column; "%" and "_" in the text stay wildcards.
std::string ContainsPattern(const std::string& text) { return "%" + text + "%"; }

// A text column read so that a NULL or a blob that another program left in it reads as
// empty text, like an empty value.
std::string TextOnly(const std::string& column) {
  return "CASE WHEN typeof(" + column + ") = 'text' THEN " + column + " ELSE '' END";
}

// An older build put the blank database together as "<name>.new-<n>", n a random 64-bit
// number in decimal, and a rebuild killed midway left that file for good. Only names of
// exactly that shape are taken for one.
bool IsOlderRebuildTemporaryName(std::string_view name, std::string_view target) {
  if (!name.starts_with(target) || !name.substr(target.size()).starts_with(".new-")) {
    return false;
  }
  const std::string_view number = name.substr(target.size() + 5);
  if (number.empty() || (number.size() > 1 && number.front() == '0')) return false;
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  return error == std::errc() && end == number.data() + number.size();
}

// Only called under the file's lock, where no rebuild is midway.
void RemoveOlderRebuildTemporaryFiles(const fs::path& file) {
  const fs::path folder = file.parent_path().empty() ? "." : file.parent_path();
  const std::string target = file.filename().string();
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!IsOlderRebuildTemporaryName(entry->path().filename().string(), target)) continue;
    std::error_code statusError;
    if (entry->symlink_status(statusError).type() != fs::file_type::regular) continue;
    if (::unlink(entry->path().c_str()) != 0 && errno != ENOENT) {
      ReportFileError("cannot remove the stale temporary file", entry->path(), errno);
    }
  }
}

}  // namespace

bool PersonnelDatabase::CreateBlank(const std::filesystem::path& file,
                                    const std::string& password) {
  if (password.empty()) return false;
  // Under the file's lock no other rebuild is midway: taking it also clears the temporary
  // files of rebuilds that were killed.
  const StoreFileLock lock(file);
  if (!lock.Held()) return false;
  RemoveOlderRebuildTemporaryFiles(file);
  // The blank database is built beside the target and put in its place only when
  // complete, so a failure leaves the old file as it was.
  const std::filesystem::path temporary = TemporaryPathBeside(file);
  Database blank;
  if (!blank.Create(temporary, password)) return false;
  bool built = false;
  {
    Transaction schema(blank);
    built = schema.Began() && blank.ExecuteScript(BlankSchema()) && schema.Commit();
  }
  blank.Close();
  if (!built) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return false;
  }
  // A journal or log of the old file would be played into the new one at its next open:
  // they go with the old file.
  std::vector<std::filesystem::path> companions;
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    companions.push_back(std::filesystem::path(file) += suffix);
  }
  if (!ReplaceFileWith(temporary, file, std::nullopt, companions)) {
    ReportFileError("cannot replace", file, errno);
    return false;
  }
  return true;
}

bool PersonnelDatabase::Open(const std::filesystem::path& file, const std::string& password) {
  ++openCount_;
  return db_.Open(file, password);
}

bool PersonnelDatabase::OpenReadOnly(const std::filesystem::path& file,
                                     const std::string& password) {
  ++openCount_;
  return db_.Open(file, password, DatabaseAccess::ReadOnly);
}

void PersonnelDatabase::Close() { db_.Close(); }

bool PersonnelDatabase::IsOpen() const { return db_.IsOpen(); }

uint64_t PersonnelDatabase::ChangeStamp() {
  // A new connection counts its changes from zero again: the open count, spread over
  // every bit, keeps its stamps apart from those of the connection before.
  constexpr uint64_t kSpread = 0x9E3779B97F4A7C15u;
  return db_.ChangeStamp() ^ (openCount_ * kSpread);
}

TextTable PersonnelDatabase::PersonListRows() {
  return ReadWholeTable(db_, "全局浏览", kPersonListColumns, kPersonListColumnCount);
}

std::optional<PersonnelRecord> PersonnelDatabase::FindPerson(int64_t id) {
  static const std::string sql =
      "SELECT 编号, " + PersonColumnList() + " FROM 全局浏览 WHERE 编号 = ?";
  RecordSet row = db_.Query(sql, {id});
  if (row.AtEnd()) return std::nullopt;
  PersonnelRecord person;
  person.id = row.Integer("编号");
  for (int column = 0; column < kPersonColumnCount; ++column) {
    person.values[column] = row.TextAt(column + 1);
  }
  return person;
}

bool PersonnelDatabase::InsertPerson(const PersonnelRecord& person) {
  static const std::string sql = "INSERT INTO 全局浏览 (" + PersonColumnList() + ") VALUES (" +
                                 Placeholders(kPersonColumnCount) + ")";
  return db_.Execute(sql, PersonValues(person)).ok;
}

bool PersonnelDatabase::InsertPerson(const PersonnelRecord& person,
                                     const OperationLogEntry& entry) {
  return RunInTransaction([&] { return InsertPerson(person) && AddLogEntry(entry); });
}

bool PersonnelDatabase::UpdatePerson(const PersonnelRecord& loaded, const PersonnelRecord& person) {
  return UpdatePersonLogged(loaded, person, nullptr);
}

bool PersonnelDatabase::UpdatePerson(const PersonnelRecord& loaded, const PersonnelRecord& person,
                                     const OperationLogEntry& entry) {
  return UpdatePersonLogged(loaded, person, &entry);
}

bool PersonnelDatabase::UpdatePersonLogged(const PersonnelRecord& loaded,
                                           const PersonnelRecord& person,
                                           const OperationLogEntry* entry) {
  // 操作人 and 操作IP stay those of whoever entered the record.
  auto keepsOriginal = [](int column) {
    return column == int(PersonColumn::Operator) || column == int(PersonColumn::OperatorIp);
  };
  static const std::string sql = [&] {
    std::string text = "UPDATE 全局浏览 SET ";
    bool first = true;
    for (int column = 0; column < kPersonColumnCount; ++column) {
      if (keepsOriginal(column)) continue;
      text += first ? "" : ", ";
      text += std::string(kPersonColumns[column].name) + " = ?";
      first = false;
    }
    return text + " WHERE 编号 = ?";
  }();
  std::vector<SqlValue> values;
  values.reserve(kPersonColumnCount + 1);
  for (int column = 0; column < kPersonColumnCount; ++column) {
    if (!keepsOriginal(column)) values.emplace_back(person.values[column]);
  }
  values.emplace_back(loaded.id);
  return RunInTransaction([&] {
    if (!StoredPersonEquals(loaded)) return false;
    const Database::ExecuteResult result = db_.Execute(sql, values);
    return result.ok && result.changedRows == 1 && (!entry || AddLogEntry(*entry));
  });
}

bool PersonnelDatabase::StoredPersonEquals(const PersonnelRecord& shown) {
  const std::optional<PersonnelRecord> stored = FindPerson(shown.id);
  return stored && stored->values == shown.values;
}

bool PersonnelDatabase::StoredRecycledEquals(const RecycledRecord& shown) {
  const std::optional<RecycledRecord> stored = FindRecycled(shown.person.id);
  return stored && stored->person.values == shown.person.values &&
         stored->recycleTime == shown.recycleTime;
}

bool PersonnelDatabase::DeleteAllPersons(const OperationLogEntry& entry) {
  return RunInTransaction(
      [&] { return db_.Execute("DELETE FROM 全局浏览").ok && AddLogEntry(entry); });
}

PersonnelDatabase::RecycleResult PersonnelDatabase::RecyclePerson(const PersonnelRecord& shown,
                                                                  const RecycledRecord& copy) {
  return RecyclePersonLogged(shown, copy, nullptr);
}

PersonnelDatabase::RecycleResult PersonnelDatabase::RecyclePerson(const PersonnelRecord& shown,
                                                                  const RecycledRecord& copy,
                                                                  const OperationLogEntry& entry) {
  return RecyclePersonLogged(shown, copy, &entry);
}

PersonnelDatabase::RecycleResult PersonnelDatabase::RecyclePersonLogged(
    const PersonnelRecord& shown, const RecycledRecord& copy, const OperationLogEntry* entry) {
  static const std::string insertSql = "INSERT INTO 回收站 (" + PersonColumnList() +
                                       ", 回收时间) VALUES (" +
                                       Placeholders(kPersonColumnCount + 1) + ")";
  // Nothing has changed when the transaction cannot start or commit, or the entry cannot be
  // written: for the caller that is a copy that did not happen.
  Transaction recycling(db_);
  if (!recycling.Began()) return RecycleResult::CopyFailed;
  if (!StoredPersonEquals(shown)) return RecycleResult::RecordChanged;
  std::vector<SqlValue> values = PersonValues(copy.person);
  values.emplace_back(copy.recycleTime);
  if (!db_.Execute(insertSql, values).ok) return RecycleResult::CopyFailed;
  // A copy without its delete would leave the person in both tables.
  Database::ExecuteResult removed = db_.Execute("DELETE FROM 全局浏览 WHERE 编号 = ?", {shown.id});
  if (!removed.ok || removed.changedRows == 0) return RecycleResult::DeleteFailed;
  if (entry && !AddLogEntry(*entry)) return RecycleResult::CopyFailed;
  return recycling.Commit() ? RecycleResult::Recycled : RecycleResult::CopyFailed;
}

namespace {

// The person columns of the recycle list, after its 编号.
constexpr PersonColumn kRecycleListPersonColumns[] = {
    PersonColumn::Name,       PersonColumn::Sex,       PersonColumn::Position,
    PersonColumn::Department, PersonColumn::IdNumber,  PersonColumn::Address,
    PersonColumn::EntryDate,  PersonColumn::Education, PersonColumn::MaritalStatus,
    PersonColumn::Operator,   PersonColumn::OperatorIp};

// The cells of RecycleListRows for `record`.
std::vector<std::string> RecycleListCells(const RecycledRecord& record) {
  std::vector<std::string> cells = {std::to_string(record.person.id)};
  for (PersonColumn column : kRecycleListPersonColumns) cells.push_back(record.person[column]);
  cells.insert(cells.end(), {"", "", record.recycleTime});
  return cells;
}

}  // namespace

TextTable PersonnelDatabase::RecycleListRows() {
  static const std::string columns = [] {
    std::string text = "编号";
    for (PersonColumn column : kRecycleListPersonColumns) {
      text += ", " + TextOnly(ColumnName(column));
    }
    return text + ", '', '', " + TextOnly("回收时间");
  }();
  return ReadWholeTable(db_, "回收站", columns, 15, RowOrder::NewestFirst);
}

std::optional<RecycledRecord> PersonnelDatabase::FindRecycled(int64_t id) {
  static const std::string sql = [] {
    std::string text = "SELECT 编号";
    for (const PersonColumnInfo& column : kPersonColumns) text += ", " + TextOnly(column.name);
    return text + ", " + TextOnly("回收时间") + " FROM 回收站 WHERE 编号 = ?";
  }();
  RecordSet row = db_.Query(sql, {id});
  if (row.AtEnd()) return std::nullopt;
  RecycledRecord record;
  record.person.id = row.Integer("编号");
  for (int column = 0; column < kPersonColumnCount; ++column) {
    record.person.values[column] = row.TextAt(column + 1);
  }
  record.recycleTime = row.TextAt(kPersonColumnCount + 1);
  return record;
}

bool PersonnelDatabase::RestoreRecycled(const RecycledRecord& shown, const PersonnelRecord& person,
                                        const OperationLogEntry& entry) {
  return RunInTransaction([&] {
    return StoredRecycledEquals(shown) && DeleteRecycledRow(shown.person.id) &&
           InsertPerson(person) && AddLogEntry(entry);
  });
}

bool PersonnelDatabase::PurgeRecycled(const std::vector<std::string>& listedRow,
                                      const OperationLogEntry& entry) {
  const std::optional<int64_t> id =
      listedRow.empty() ? std::nullopt : ParseRecordId(listedRow.front());
  if (!id) return false;
  return RunInTransaction([&] {
    const std::optional<RecycledRecord> stored = FindRecycled(*id);
    return stored && RecycleListCells(*stored) == listedRow && DeleteRecycledRow(*id) &&
           AddLogEntry(entry);
  });
}

bool PersonnelDatabase::DeleteAllRecycled(const OperationLogEntry& entry) {
  return RunInTransaction(
      [&] { return db_.Execute("DELETE FROM 回收站").ok && AddLogEntry(entry); });
}

bool PersonnelDatabase::DeleteRecycledRow(int64_t id) {
  const Database::ExecuteResult removed = db_.Execute("DELETE FROM 回收站 WHERE 编号 = ?", {id});
  return removed.ok && removed.changedRows > 0;
}

bool PersonnelDatabase::RunInTransaction(const std::function<bool()>& steps) {
  Transaction transaction(db_);
  return transaction.Began() && steps() && transaction.Commit();
}

bool PersonnelDatabase::IsPhotoPathInUse(const std::string& path) {
  // When the question cannot be answered the file counts as used: a kept file costs
  // less than a lost photo.
  const std::optional<fs::path> file = ResolvedPath(path);
  if (!file) return true;
  // A row may spell the file another way ("Image//a.dor", "Image/./a.dor", a linked
  // folder), so rows are compared by the file their path leads to. Only a row whose path
  // ends in the file's name, as given or as resolved, can lead to it.
  const auto nameOr = [](const fs::path& named, const std::string& whole) {
    const std::string name = named.filename().string();
    return name.empty() ? whole : name;
  };
  const std::string givenName = nameOr(fs::path(path), path);
  const std::string resolvedName = nameOr(*file, path);

  std::string endsInAName;
  for (const char* column : {"基本头像", "身份证正面", "身份证反面"}) {
    const std::string c = std::string("\"") + column + "\"";
    if (!endsInAName.empty()) endsInAName += " OR ";
    endsInAName +=
        c + " = ?1 OR substr(" + c + ", -length(?2)) = ?2 OR substr(" + c + ", -length(?3)) = ?3";
  }
  const std::string select = "SELECT 基本头像, 身份证正面, 身份证反面 FROM ";
  // The last row is always there: an answer without rows is a statement that failed.
  RecordSet rows = db_.Query(select + "全局浏览 WHERE " + endsInAName + " UNION ALL " + select +
                                 "回收站 WHERE " + endsInAName + " UNION ALL SELECT '', '', ''",
                             {path, givenName, resolvedName});
  if (rows.AtEnd()) return true;
  for (; !rows.AtEnd(); rows.MoveNext()) {
    for (int i = 0; i < 3; ++i) {
      const std::string named = rows.TextAt(i);
      if (named.empty()) continue;
      if (named == path) return true;
      const std::optional<fs::path> namedFile = ResolvedPath(named);
      if (!namedFile || *namedFile == *file) return true;
    }
  }
  return false;
}

TextTable PersonnelDatabase::OperationLogRows() {
  return ReadWholeTable(db_, "操作记录", kLogListColumns, kLogListColumnCount);
}

namespace {

const char* ListTableName(PersonnelDatabase::ListTable table) {
  return table == PersonnelDatabase::ListTable::Persons ? "全局浏览" : "操作记录";
}

const char* ListColumns(PersonnelDatabase::ListTable table) {
  return table == PersonnelDatabase::ListTable::Persons ? kPersonListColumns : kLogListColumns;
}

int ListColumnCount(PersonnelDatabase::ListTable table) {
  return table == PersonnelDatabase::ListTable::Persons ? kPersonListColumnCount
                                                         : kLogListColumnCount;
}

// "FROM <table> WHERE ...": the rows of `source` whose 编号 lies after `afterKey` in the
// source's order (none: every row), with the values to bind. Every name is a constant of
// this file. 编号 is a signed integer that another program may have written as 0 or less.
std::string ListCondition(const PersonnelDatabase::ListSource& source,
                          std::optional<int64_t> afterKey, std::vector<SqlValue>& parameters) {
  std::string condition = std::string(" FROM ") + ListTableName(source.table) + " WHERE ";
  if (!source.searched) {
    parameters = {source.highestKey};
    condition += "编号 <= ?";
    if (afterKey) {
      parameters.emplace_back(*afterKey);
      condition += " AND 编号 > ?";
    }
    return condition;
  }
  const std::string column = source.table == PersonnelDatabase::ListTable::Persons
                                 ? ColumnName(source.column)
                                 : "被操作资料";
  parameters = {ContainsPattern(source.text)};
  condition += column + " LIKE ?";
  if (afterKey) {
    parameters.emplace_back(*afterKey);
    condition += " AND 编号 < ?";
  }
  return condition;
}

std::string ListOrder(const PersonnelDatabase::ListSource& source) {
  return source.searched ? " ORDER BY 编号 DESC" : " ORDER BY 编号";
}

}  // namespace

int64_t PersonnelDatabase::HighestListKey(ListTable table) {
  RecordSet highest =
      db_.Query(std::string("SELECT coalesce(max(编号), 0) FROM ") + ListTableName(table));
  return highest.IntegerAt(0);
}

TextTable PersonnelDatabase::FirstListRows(const ListSource& source, int count) {
  std::vector<SqlValue> parameters;
  const std::string sql = std::string("SELECT ") + ListColumns(source.table) +
                          ListCondition(source, std::nullopt, parameters) + ListOrder(source) +
                          " LIMIT ?";
  parameters.emplace_back(int64_t{count});
  return ReadTable(db_.Query(sql, parameters), ListColumnCount(source.table), count);
}

std::vector<int64_t> PersonnelDatabase::ListKeyBatch(const ListSource& source,
                                                     std::optional<int64_t> afterKey, int count) {
  std::vector<SqlValue> parameters;
  const std::string sql =
      "SELECT 编号" + ListCondition(source, afterKey, parameters) + ListOrder(source) + " LIMIT ?";
  parameters.emplace_back(int64_t{count});
  std::vector<int64_t> keys;
  keys.reserve(size_t(std::max(count, 0)));
  for (RecordSet rows = db_.Query(sql, parameters); !rows.AtEnd(); rows.MoveNext()) {
    keys.push_back(rows.IntegerAt(0));
  }
  return keys;
}

TextTable PersonnelDatabase::ListRowsWithKeys(ListTable table, std::span<const int64_t> keys) {
  if (keys.empty()) return TextTable{ListColumnCount(table), {}};
  std::vector<SqlValue> parameters(keys.begin(), keys.end());
  const std::string sql = std::string("SELECT ") + ListColumns(table) + " FROM " +
                          ListTableName(table) + " WHERE 编号 IN (" +
                          Placeholders(int(keys.size())) + ")";
  return ReadTable(db_.Query(sql, parameters), ListColumnCount(table), int64_t(keys.size()));
}

int64_t PersonnelDatabase::CountListRowsWithin(const ListSource& source, KeySpan span) {
  std::vector<SqlValue> parameters;
  const std::string sql = "SELECT count(*)" + ListCondition(source, std::nullopt, parameters) +
                          " AND 编号 >= ? AND 编号 <= ?";
  parameters.emplace_back(span.low);
  parameters.emplace_back(span.high);
  RecordSet count = db_.Query(sql, parameters);
  return count.AtEnd() ? -1 : count.IntegerAt(0);
}

PersonnelDatabase::SexCounts PersonnelDatabase::CountPersonsBySexWithin(KeySpan span) {
  RecordSet counts = db_.Query(
      "SELECT count(CASE WHEN 性别 = ?1 THEN 1 END), count(CASE WHEN 性别 = ?2 THEN 1 END) "
      "FROM 全局浏览 WHERE 编号 >= ?3 AND 编号 <= ?4",
      {std::string("男"), std::string("女"), span.low, span.high});
  if (counts.AtEnd()) return {-1, -1};
  return {counts.IntegerAt(0), counts.IntegerAt(1)};
}

PersonnelDatabase::KeySpan PersonnelDatabase::ListKeyBounds(ListTable table) {
  // Apart, each bound is one step down the index of 编号; together they would scan the table.
  const std::string table_name = ListTableName(table);
  RecordSet bounds = db_.Query("SELECT coalesce((SELECT min(编号) FROM " + table_name +
                               "), 0), coalesce((SELECT max(编号) FROM " + table_name + "), 0)");
  if (bounds.AtEnd()) return {0, 0};
  return {bounds.IntegerAt(1), bounds.IntegerAt(0)};
}

namespace {

std::vector<int64_t> ReadKeys(RecordSet rows) {
  std::vector<int64_t> keys;
  for (; !rows.AtEnd(); rows.MoveNext()) keys.push_back(rows.IntegerAt(0));
  return keys;
}

}  // namespace

std::vector<int64_t> PersonnelDatabase::SearchKeysWithin(const ListSource& source, KeySpan span) {
  std::vector<SqlValue> parameters;
  const std::string sql = "SELECT 编号" + ListCondition(source, std::nullopt, parameters) +
                          " AND 编号 >= ? AND 编号 <= ?" + ListOrder(source);
  parameters.emplace_back(span.low);
  parameters.emplace_back(span.high);
  return ReadKeys(db_.Query(sql, parameters));
}

std::vector<int64_t> PersonnelDatabase::SearchKeysAmong(const ListSource& source,
                                                        std::span<const int64_t> keys) {
  if (keys.empty()) return {};
  std::vector<SqlValue> parameters;
  const std::string sql = "SELECT 编号" + ListCondition(source, std::nullopt, parameters) +
                          " AND 编号 IN (" + Placeholders(int(keys.size())) + ")" +
                          ListOrder(source);
  parameters.insert(parameters.end(), keys.begin(), keys.end());
  return ReadKeys(db_.Query(sql, parameters));
}

void PersonnelDatabase::LimitPageCache(int kib) {
  db_.Execute("PRAGMA cache_size = -" + std::to_string(kib));
}

bool PersonnelDatabase::AddLogEntry(const OperationLogEntry& entry) {
  return db_
      .Execute(
          "INSERT INTO 操作记录 (操作方式, 操作人, 操作IP, 被操作资料, 被操作时间) "
          "VALUES (?, ?, ?, ?, ?)",
          {entry.kind, entry.user, entry.ip, entry.subject, entry.time})
      .ok;
}

bool PersonnelDatabase::EmptyArchiveTables() {
  return RunInTransaction([this] {
    for (const char* statement : {"DELETE FROM 操作记录", "DELETE FROM 全局浏览",
                                  "DELETE FROM 部门", "DELETE FROM 回收站"}) {
      if (!db_.Execute(statement).ok) return false;
    }
    return true;
  });
}

bool PersonnelDatabase::ClearOperationLog() { return db_.Execute("DELETE FROM 操作记录").ok; }

std::vector<std::string> PersonnelDatabase::DepartmentNames() {
  std::vector<std::string> names;
  for (RecordSet rows = db_.Query("SELECT 部门名 FROM 部门 ORDER BY 编号"); !rows.AtEnd();
       rows.MoveNext()) {
    names.push_back(rows.TextAt(0));
  }
  return names;
}

TextTable PersonnelDatabase::DepartmentListRows() {
  return ReadWholeTable(db_, "部门", "编号, 部门名", 2, RowOrder::NewestFirst);
}

bool PersonnelDatabase::InsertDepartment(const std::string& name) {
  return db_.Execute("INSERT INTO 部门 (部门名) VALUES (?)", {name}).ok;
}

namespace {

// The department numbered ?1 while it carries the name ?2, as the list shows it (a null
// name is listed as empty text).
constexpr const char* kShownDepartment = "编号 = ?1 AND ifnull(部门名, '') = ?2";

}  // namespace

bool PersonnelDatabase::RenameDepartment(int64_t id, const std::string& shownName,
                                         const std::string& name) {
  // One statement: the check and the write cannot be split by another writer.
  Database::ExecuteResult renamed = db_.Execute(
      std::string("UPDATE 部门 SET 部门名 = ?3 WHERE ") + kShownDepartment, {id, shownName, name});
  return renamed.ok && renamed.changedRows == 1;
}

int64_t PersonnelDatabase::CountDepartmentMembers(const std::string& name) {
  RecordSet count =
      db_.Query("SELECT count(*) AS members FROM 全局浏览 WHERE 所属部门 = ?", {name});
  return count.AtEnd() ? -1 : count.Integer("members");
}

PersonnelDatabase::DepartmentDeletion PersonnelDatabase::DeleteDepartmentWithoutMembers(
    int64_t id, const std::string& shownName) {
  using enum DepartmentDeletion::Outcome;
  Transaction deletion(db_);
  if (!deletion.Began()) return {Failed, -1};
  RecordSet department =
      db_.Query(std::string("SELECT 编号 FROM 部门 WHERE ") + kShownDepartment, {id, shownName});
  if (department.AtEnd()) return {Failed, -1};
  department.Close();
  const int64_t members = CountDepartmentMembers(shownName);
  if (members != 0) return {members < 0 ? Failed : HasMembers, members};
  Database::ExecuteResult removed =
      db_.Execute(std::string("DELETE FROM 部门 WHERE ") + kShownDepartment, {id, shownName});
  if (!removed.ok || removed.changedRows != 1 || !deletion.Commit()) return {Failed, members};
  return {Deleted, members};
}
