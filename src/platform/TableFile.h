#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The engine of the fixed-layout table file that holds the accounts ("WEDB" files):
// a 116-byte header, 72-byte field descriptors and fixed-length records of GBK text
// fields padded with zero bytes. Field names and values are UTF-8 here.
//
// Every change is made under the table's store lock (see StoreFileLock) on the table as
// it is on disk at that moment, and written at once through a temporary file renamed over
// the table: a process killed at any moment leaves the old or the new table, and changes
// made by several TableFiles or processes at once are all kept. Another TableFile open
// on the same file sees the change at its next operation.
class TableFile {
 public:
  struct Field {
    std::string name;
    uint32_t width = 0;
  };

  // The longest record a table may have: far beyond what a few text fields need (the
  // account store's six take 2,092 bytes), and small enough to hold in memory at once.
  static constexpr uint32_t kMostRecordLength = 1 << 20;

  // The bytes of a new table with the given fields and records (values in field order,
  // each record word 1). Record fields start at offset 4, after the record word, in the
  // order given. nullopt when a value cannot be held exactly (see HoldsExactly), or when
  // the record would be longer than kMostRecordLength.
  static std::optional<std::string> NewTableBytes(
      const std::vector<Field>& fields, const std::vector<std::vector<std::string>>& records,
      double oleTimeStamp);

  // True when a text field `width` bytes wide can hold `value` so that it reads back as
  // exactly `value`: valid UTF-8, representable in GBK, no longer than the field in GBK
  // bytes, and free of NUL (a slot's text ends at its first zero byte). Every write of
  // this table refuses a value that fails this, so nothing is ever stored cut.
  static bool HoldsExactly(const std::string& value, uint32_t width);

  // Opens the table; false for a missing file, for a file that is not a regular file
  // (refused at once, without waiting on a FIFO), and for a file that does not hold a
  // well-formed table (wrong magic, counts or offsets beyond the file, a record length
  // other than the record word and its fields laid end to end, or beyond
  // kMostRecordLength). A failed open leaves the TableFile closed: every read then
  // yields nothing, every write false.
  bool Open(const std::filesystem::path& path);
  bool IsOpen() const;

  // Why the last open, re-read or change failed (with the system's text for errno where
  // there is one); it is also written to standard error. Empty until something fails.
  const std::string& LastError() const { return lastError_; }

  // Record numbers run from 1; the position may stand past the last record (at end).
  int RecordCount();
  void GoFirst();
  void GoToRecord(int number);  // count + 1, or any number out of range: at end
  void Skip();
  bool AtEnd();
  int CurrentRecordNumber();  // count + 1 when at end

  // The text of the named field of the current record; empty text at end, for an
  // unknown field name, or when the stored bytes are not valid GBK.
  std::string ReadField(const std::string& fieldName);

  // Replaces the named field of the current record. False at end, for an unknown field,
  // and for a text the field cannot hold exactly (see HoldsExactly).
  bool WriteField(const std::string& fieldName, const std::string& value);

  // Adds a record with empty fields after the last and makes it current.
  bool AppendRecord();
  // Adds a record holding these values (in field order; missing ones empty) after the
  // last and makes it current, in one write. All or nothing: false when a value cannot be
  // held exactly (see HoldsExactly), or the write failed, and then no record was added.
  bool AppendRecordWith(const std::vector<std::string>& valuesInFieldOrder);

  // Writes several fields of the current record at once; a field whose value is
  // nullopt keeps its text. All or nothing: on false nothing changed.
  bool ModifyRecord(const std::vector<std::optional<std::string>>& valuesInFieldOrder);

  // Marks the current record deleted; it keeps its number until PurgeDeleted.
  bool DeleteRecord();
  bool IsDeleted();

  // Removes the records marked deleted; the rest are numbered again from 1.
  bool PurgeDeleted();

  // Calls `matches` with each record current in turn, from record 1; stops at the first
  // match, which stays current, and returns true. Without a match: at end, false.
  bool Find(const std::function<bool(TableFile&)>& matches);

  // Runs `steps` under the table's store lock, on the table as it is on disk at that
  // moment; its reads and writes see no change of another writer until it returns, so a
  // check and the write that relies on it stay together (find a record, then change it).
  // Keep slow work (hashing) out of it: every other writer waits meanwhile. False when the
  // lock cannot be taken or the table not read, else what `steps` returned.
  bool UnderLock(const std::function<bool()>& steps);

 private:
  // Where each field sits in a record; fields_ and layout_ share one order.
  struct FieldPlace {
    uint32_t offset = 0;
    uint32_t width = 0;
  };
  // What a file's bytes were last seen to be: a rename over the table changes the inode,
  // a writer in place changes size or time stamps.
  struct DiskIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = -1;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const DiskIdentity&) const = default;
  };

  bool Load();    // reads path_ afresh; on failure the table is closed
  bool Reload();  // re-reads the file when another writer changed it; false when closed
  // Under the store lock: re-reads the table, lets `edit` change a copy of it (false:
  // refused, nothing written) and writes the copy back.
  bool Change(const std::function<bool(std::string& image)>& edit);
  bool WriteBack(const std::string& image);
  bool Fail(std::string reason);  // keeps and reports the reason; false
  void Close();
  int Count() const;
  int FieldIndex(const std::string& name) const;
  std::size_t RecordStart(int number) const;

  std::filesystem::path path_;
  bool open_ = false;
  bool locked_ = false;  // within UnderLock: the changes take the lock no second time
  std::string image_;  // the whole table as last read from disk (trailing bytes dropped)
  std::vector<Field> fields_;
  std::vector<FieldPlace> layout_;
  uint32_t recordLength_ = 0;
  std::size_t recordsStart_ = 0;
  int position_ = 1;
  DiskIdentity identity_;
  // Keeps the inode that image_ came from alive, so that its number cannot be reused by a
  // later file and mistaken for the one already read.
  std::shared_ptr<const int> heldFile_;
  std::string lastError_;
};
