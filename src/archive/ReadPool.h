#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "archive/PersonnelDatabase.h"

// The program's threads for reading the personnel database in the background, each with
// a read-only connection of its own (a connection serves one thread). A connection is
// opened when its thread first needs one, and kept until the database is opened anew
// (the file may have been replaced), so that nobody pays the key derivation of an open
// before it reads.
//
// Work comes as jobs cut into steps. A thread decides what to do under the pool's one
// lock, from one reading of the state: the next step of a job, or dropping its
// connection, or waiting. A step runs without the lock, on the thread's connection, and
// records what it read under the lock again; a job that was abandoned meanwhile records
// nothing. Each step is one short statement, so a read never keeps a write waiting for
// more than a step.
class ReadPool {
 public:
  // Opens `database` read-only on the database as the program has it open; false when it
  // cannot. Runs on the pool's threads.
  using Opener = std::function<bool(PersonnelDatabase& database)>;

  class Job {
   public:
    virtual ~Job() = default;

    // Whether the job was abandoned; it then records and delivers nothing more.
    bool Abandoned() const { return abandoned_; }

   protected:
    // What a step records, run under the pool's lock; nothing to record may be empty.
    using Record = std::function<void()>;
    // A step's read, run without the lock on a thread's connection (closed when the
    // database could not be opened: its statements then fail).
    using Step = std::function<Record(PersonnelDatabase& database)>;

    // Under the pool's lock: the next step that may run now, or an empty one while none
    // may. Called again whenever a step of any job was recorded or the pool was told of
    // a change.
    virtual Step NextStep() = 0;
    // Under the pool's lock: true once the job has nothing more to run.
    virtual bool Finished() const = 0;

   private:
    friend class ReadPool;
    std::atomic<bool> abandoned_{false};
  };

  // Up to 4 threads, one fewer than the machine has cores.
  ReadPool();
  explicit ReadPool(int threads);
  ReadPool(const ReadPool&) = delete;
  ReadPool& operator=(const ReadPool&) = delete;
  // Abandons every job and waits for the threads.
  ~ReadPool();

  int Threads() const { return int(threads_.size()); }

  // The database was opened (anew): connections open with `opener` from now on, and the
  // ones opened before are dropped. An empty opener: the database stands closed.
  void DatabaseOpened(Opener opener);

  void Submit(std::shared_ptr<Job> job);
  // Nothing more of the job is run or recorded; a statement of it that is running stops.
  void Abandon(const std::shared_ptr<Job>& job);
  // Runs `change` of a job's state under the pool's lock, then lets the threads look
  // again for steps that may run.
  void Change(const std::function<void()>& change);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::list<std::shared_ptr<Job>> jobs_;
  Opener opener_;
  // Counts the opens of the database; a connection opened at an older count is dropped.
  uint64_t opened_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};
