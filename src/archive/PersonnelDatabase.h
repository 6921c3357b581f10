#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/PersonnelRecord.h"
#include "archive/TextTable.h"
#include "platform/Database.h"

// The kinds of operation-log entry (操作方式).
namespace LogKind {
inline constexpr const char* kRecordAdded = "档案添加";
inline constexpr const char* kRecordModified = "档案修改";
inline constexpr const char* kRecordRecycled = "档案删除";
inline constexpr const char* kArchiveCleared = "档案清空";
inline constexpr const char* kRecordRestored = "历史还原";
inline constexpr const char* kRecordPurged = "历史清除";
inline constexpr const char* kRecycleBinEmptied = "清空回收站";
}  // namespace LogKind

struct OperationLogEntry {
  std::string kind;     // 操作方式
  std::string user;     // 操作人
  std::string ip;       // 操作IP
  std::string subject;  // 被操作资料
  std::string time;     // 被操作时间
};

// "Date.mdb": the persons (全局浏览), the recycle bin (回收站), the operation log
// (操作记录), the departments (部门) and 背景, which nothing uses. Every statement of the
// program lives here and every value is bound; a text longer than its column makes
// its statement fail.
class PersonnelDatabase {
 public:
  static constexpr const char* kFileName = "Date.mdb";

  // Writes an empty database with the five tables at `file`, encrypted with `password`,
  // replacing what was there only once the new file is complete.
  static bool CreateBlank(const std::filesystem::path& file, const std::string& password);

  // Closes a connection already open first, also when the new one fails.
  bool Open(const std::filesystem::path& file, const std::string& password);
  // The same for a connection that only reads, as the background reads use.
  bool OpenReadOnly(const std::filesystem::path& file, const std::string& password);
  void Close();
  bool IsOpen() const;

  // A value that changes whenever the tables may have changed since it was taken, also
  // across a reopen (the file may have been replaced meanwhile).
  uint64_t ChangeStamp();

  // Empties 操作记录, 全局浏览, 部门 and 回收站 in one transaction: on false nothing has
  // changed. 背景 and the numbering of 编号 stay as they are.
  bool EmptyArchiveTables();

  // --- persons ---
  // Every person in table order: 编号 and the nine list columns 人事名, 性别, 身份,
  // 所属部门, 身份证, 地址, 被记录时间, 操作人, 操作IP.
  TextTable PersonListRows();
  // The persons whose 性别 is exactly "男" and exactly "女"; -1 each when they cannot be
  // counted.
  struct SexCounts {
    int64_t men;
    int64_t women;
  };
  std::optional<PersonnelRecord> FindPerson(int64_t id);
  bool InsertPerson(const PersonnelRecord& person);
  // Inserts `person` and writes `entry` in one transaction: both or neither.
  bool InsertPerson(const PersonnelRecord& person, const OperationLogEntry& entry);
  // Writes every column of person `loaded.id` but 操作人 and 操作IP, only while the stored
  // row still equals `loaded` (the row as a window read it): a 编号 can name another person
  // after the file was replaced, and another program may have changed the row meanwhile.
  // False, with nothing written, when the row differs or is gone or the statement fails.
  bool UpdatePerson(const PersonnelRecord& loaded, const PersonnelRecord& person);
  // The same, writing `entry` in its transaction: no change without its entry.
  bool UpdatePerson(const PersonnelRecord& loaded, const PersonnelRecord& person,
                    const OperationLogEntry& entry);
  // Deletes every person and writes `entry`, in one transaction.
  bool DeleteAllPersons(const OperationLogEntry& entry);

  // --- recycle bin ---
  // RecordChanged: the person is gone or no longer equals what the window showed.
  enum class RecycleResult { Recycled, CopyFailed, DeleteFailed, RecordChanged };
  // Copies `copy` into 回收站 and deletes person `shown.id` from 全局浏览 in one
  // transaction, only while the stored person still equals `shown`: otherwise, or when the
  // delete fails, nothing is written.
  RecycleResult RecyclePerson(const PersonnelRecord& shown, const RecycledRecord& copy);
  // The same, writing `entry` in its transaction. An entry that cannot be written leaves
  // everything as it was, as a copy that failed does (CopyFailed).
  RecycleResult RecyclePerson(const PersonnelRecord& shown, const RecycledRecord& copy,
                              const OperationLogEntry& entry);

  // Every row of 回收站, newest first, in the 15 cells of the recycle list: 编号, 人事名,
  // 性别, 身份, 所属部门, 身份证, 地址, 被记录时间, 文化程度, 婚姻状况, 操作人, 操作IP, two
  // empty cells (nothing stores who deleted a record) and 回收时间.
  TextTable RecycleListRows();
  // The bin row with this 编号; its person's id is the bin's own 编号.
  std::optional<RecycledRecord> FindRecycled(int64_t id);
  // The next two act on a bin row only while it still holds what the window shows of it.
  // False, with nothing written, when the row differs, is gone or a statement fails: a
  // record is never restored twice, and a 编号 that names another record now (a replaced
  // file, another program) is left alone.

  // Puts `person` back into 全局浏览 under a new 编号, deletes bin row `shown.person.id`
  // and writes `entry`, in one transaction; only while the row still holds every value of
  // `shown`, the row as the window read it.
  bool RestoreRecycled(const RecycledRecord& shown, const PersonnelRecord& person,
                       const OperationLogEntry& entry);
  // Deletes the bin row that `listedRow` shows (the 15 cells of a row of RecycleListRows,
  // 编号 first) and writes `entry`, in one transaction; only while the row still gives
  // those same cells.
  bool PurgeRecycled(const std::vector<std::string>& listedRow, const OperationLogEntry& entry);
  // Deletes every bin row and writes `entry`, in one transaction.
  bool DeleteAllRecycled(const OperationLogEntry& entry);

  // True when a photo column of any row of 全局浏览 or 回收站 names the file that `path`
  // leads to, however it is spelt (".", "..", repeated separators, symbolic links), and
  // when that cannot be told.
  bool IsPhotoPathInUse(const std::string& path);

  // --- operation log ---
  // Every entry in table order: 编号, 操作方式, 操作人, 操作IP, 被操作资料, 被操作时间.
  TextTable OperationLogRows();
  bool AddLogEntry(const OperationLogEntry& entry);
  bool ClearOperationLog();

  // --- the main window's two lists, read a part at a time ---
  enum class ListTable { Persons, OperationLog };
  // The rows a list shows. Unsearched: every row of the table whose 编号 is at most
  // `highestKey` (those there when the list was filled), oldest first. Searched: the rows
  // whose `column` (persons) or 被操作资料 (log) holds `text` anywhere ("%" and "_" are
  // wildcards), newest first. Rows carry the cells of PersonListRows / OperationLogRows.
  struct ListSource {
    ListTable table = ListTable::Persons;
    bool searched = false;
    PersonColumn column = PersonColumn::Name;
    std::string text;
    int64_t highestKey = 0;
  };
  // The highest 编号 of the table; 0 when it is empty.
  int64_t HighestListKey(ListTable table);
  // The first `count` rows of an unsearched source.
  TextTable FirstListRows(const ListSource& source, int count);
  // The 编号 of at most `count` rows of unsearched `source` that come after the row
  // `afterKey` (none: from the first row), in the source's order. One short statement, so
  // that a write waits for no more than one batch. Fewer than `count` also when the
  // statement fails or the connection's interrupt check stops it.
  std::vector<int64_t> ListKeyBatch(const ListSource& source, std::optional<int64_t> afterKey,
                                    int count);
  // The rows of `table` with these 编号, in no particular order; a 编号 no longer there
  // gives no row.
  TextTable ListRowsWithKeys(ListTable table, std::span<const int64_t> keys);
  // The 编号 from `high` down to `low`, both included.
  struct KeySpan {
    int64_t high;
    int64_t low;
  };
  // The number of rows of `source` within `span`; -1 when they cannot be counted.
  int64_t CountListRowsWithin(const ListSource& source, KeySpan span);
  // The persons within `span` whose 性别 is "男" and "女".
  SexCounts CountPersonsBySexWithin(KeySpan span);
  // The lowest and the highest 编号 of the table; {0, 0} when it is empty.
  KeySpan ListKeyBounds(ListTable table);
  // The 编号 of the rows of searched `source` within `span`, newest first. Empty also when
  // the statement fails or the connection's interrupt check stops it.
  std::vector<int64_t> SearchKeysWithin(const ListSource& source, KeySpan span);
  // The same among these 编号 (in any order); a 编号 no longer there gives none.
  std::vector<int64_t> SearchKeysAmong(const ListSource& source, std::span<const int64_t> keys);
  // The most decrypted pages (KiB) this connection keeps.
  void LimitPageCache(int kib);
  // The interrupt check of this connection's statements (Database::SetInterruptCheck).
  void SetInterruptCheck(std::function<bool()> interrupted) {
    db_.SetInterruptCheck(std::move(interrupted));
  }

  // --- departments ---
  std::vector<std::string> DepartmentNames();
  // Every department, 编号 and 部门名, in the reverse of table order: the order in which
  // the departments window lists them.
  TextTable DepartmentListRows();
  bool InsertDepartment(const std::string& name);
  // Renames department `id` to `name` only while it still carries `shownName`, the name
  // the window listed: a 编号 can name another department after the file was replaced, and
  // another program may have renamed it meanwhile. False, with nothing written, also when
  // no department has this 编号.
  bool RenameDepartment(int64_t id, const std::string& shownName, const std::string& name);
  // The persons whose 所属部门 is exactly `name`; -1 when they cannot be counted.
  int64_t CountDepartmentMembers(const std::string& name);

  struct DepartmentDeletion {
    enum class Outcome { Deleted, HasMembers, Failed } outcome;
    int64_t members;  // counted at the moment of the delete; -1 when not counted
  };
  // Deletes department `id` only if it still carries `shownName` and no person carries
  // that name, all decided in one transaction, so a count taken earlier never lets a
  // department with members go. Failed, with nothing written, when the department is gone
  // or carries another name now.
  DepartmentDeletion DeleteDepartmentWithoutMembers(int64_t id, const std::string& shownName);

 private:
  // The changes above, writing `entry` in their transaction when there is one.
  bool UpdatePersonLogged(const PersonnelRecord& loaded, const PersonnelRecord& person,
                          const OperationLogEntry* entry);
  RecycleResult RecyclePersonLogged(const PersonnelRecord& shown, const RecycledRecord& copy,
                                    const OperationLogEntry* entry);
  // Deletes bin row `id`; false when the statement failed or the row was not there.
  bool DeleteRecycledRow(int64_t id);
  // Whether the stored rows still hold what a window read: every column as FindPerson and
  // FindRecycled read it. Asked inside the transaction that writes, so it stays true.
  bool StoredPersonEquals(const PersonnelRecord& shown);
  bool StoredRecycledEquals(const RecycledRecord& shown);
  // Runs `steps` in one transaction, committed only when they all return true.
  bool RunInTransaction(const std::function<bool()>& steps);

  Database db_;
  // Counts the opens, so that stamps taken on an earlier connection never match.
  uint64_t openCount_ = 0;
};
