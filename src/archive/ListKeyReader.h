#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "archive/PersonnelDatabase.h"

class ReadPool;

// Reads the 编号 of a list's rows on the program's read pool, so that a list shows its
// first rows at once and nobody waits for the rest. One read at a time: a new read
// abandons the one before, whose keys are then no longer delivered.
//
// A whole table is read in batches of 编号, each one short statement, so that a write of
// the window waits for one batch at most. A search reads the table in pieces of 编号,
// newest first, on the pool's threads at once (a scan costs the decryption of every page
// it reads, and one core decrypts a large table slower than the operator types); the
// pieces' keys are still delivered in the source's order. A search can be narrowed to the
// 编号 of earlier matches. A read runs only so far ahead of what the list has taken.
class ListKeyReader : public QObject {
 public:
  // Runs on the reader's thread (the one that made it) with each batch of keys in the
  // source's order; `last` says the read has ended (a read that failed ends where it is).
  using Deliver = std::function<void(std::vector<int64_t> keys, bool last)>;

  struct Read {
    PersonnelDatabase::ListSource source;
    // An unsearched source only: the rows after this 编号; none reads from the first row.
    std::optional<int64_t> afterKey;
    // A searched source only: the spans of 编号 to search in, newest first; none searches
    // the whole table. A span may reach beyond the table's 编号.
    std::optional<std::vector<PersonnelDatabase::KeySpan>> among;
    Deliver deliver;
  };

  // The most keys of a whole table that one statement reads.
  static constexpr int kKeysPerBatch = 2048;

  explicit ListKeyReader(ReadPool& pool);
  ListKeyReader(const ListKeyReader&) = delete;
  ListKeyReader& operator=(const ListKeyReader&) = delete;
  // Abandons the read in progress.
  ~ListKeyReader();

  void Start(Read read);
  // Abandons the read in progress, if any.
  void Cancel();

 private:
  class Job;

  // Hands the keys that the read has sent to `deliver`, after passing the pool's lock:
  // what the pool's threads wrote is all there. Runs on the reader's thread, told by the
  // read whenever it sends keys.
  void Collect();

  ReadPool& pool_;
  std::shared_ptr<Job> job_;
};
