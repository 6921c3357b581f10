#pragma once

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "archive/PersonnelDatabase.h"

// Reads the 编号 of a list's rows on a thread and a connection of its own (a connection
// serves one thread), so that a list shows its first rows at once and nobody waits for
// the rest. One read at a time: a new read abandons the one before, whose batches are
// then no longer delivered.
//
// A search reads the table in pieces of 编号, newest first, on a few connections at
// once (a scan costs the decryption of every page it reads, and one core decrypts a
// large table slower than the operator types); the pieces' keys are still delivered in
// the source's order. A search can be narrowed to the 编号 of earlier matches.
class ListKeyReader {
 public:
  // Runs on the receiver's thread with each batch of keys in the source's order; `last`
  // says the read has ended (a read that failed ends where it is).
  using Deliver = std::function<void(std::vector<int64_t> keys, bool last)>;

  struct Read {
    std::filesystem::path file;
    std::string password;
    // The open count of the connection the list was filled on: a reader connection
    // opened before a reopen is on a file that may have been replaced since.
    uint64_t openCount = 0;
    PersonnelDatabase::ListSource source;
    int64_t afterKey = 0;
    // A searched source only: the spans of 编号 to search in, newest first; none searches
    // the whole table. A span may reach beyond the table's 编号.
    std::optional<std::vector<PersonnelDatabase::KeySpan>> among;
    // Lives as long as the reader: the thread stops before it goes.
    QObject* receiver = nullptr;
    Deliver deliver;
  };

  ListKeyReader();
  ListKeyReader(const ListKeyReader&) = delete;
  ListKeyReader& operator=(const ListKeyReader&) = delete;
  // Interrupts the read in progress and waits for the thread.
  ~ListKeyReader();

  void Start(Read read);
  // Abandons the read in progress, if any.
  void Cancel();

 private:
  class SearchPool;

  void Run();
  // Hands to `take` the keys of a searched read piece by piece, in the source's order;
  // stops early when a newer read is asked for.
  void Search(PersonnelDatabase& db, const Read& read, uint64_t serving,
              const std::function<void(std::vector<int64_t>&)>& take);
  bool Abandoned(uint64_t serving) const { return stop_ || latest_ != serving; }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Read> pending_;
  bool stopping_ = false;
  // The number of the latest read asked for; the thread's statement stops as soon as it
  // serves an older one.
  std::atomic<uint64_t> latest_{0};
  std::atomic<bool> stop_{false};
  std::unique_ptr<SearchPool> pool_;
  std::thread thread_;
};
