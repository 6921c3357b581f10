/*
 * Runs the pool's worker threads. Each Work loop owns one PersonnelDatabase connection, picks a
 * step from the shared job list under mutex_, runs it without the lock, then records its result
 * under the lock again. The count opened_ tells a thread its connection is stale. changed_ is
 * notified after every change to the shared state, so waiting threads look again.
 */
#include "archive/ReadPool.h"

#include <algorithm>

namespace {

// hardware_concurrency may report 0, giving -1, which the clamp lifts to 1. 8 cores give 7, capped
// to 4; 2 cores give 1.
int DefaultThreads() { return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4); }

// A step's pages are decrypted once: a small cache serves a background connection.
constexpr int kReadCacheKiB = 2048;

}  // namespace

ReadPool::ReadPool() : ReadPool(DefaultThreads()) {}

ReadPool::ReadPool(int threads) {
  // Starts at least one thread, even for 0 or a negative count.
  for (int i = 0; i < std::max(threads, 1); ++i) threads_.emplace_back([this] { Work(); });
}

ReadPool::~ReadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Marking running jobs abandoned makes their connections' interrupt checks stop the running
    // statements, so the joins below do not wait out long reads.
    for (const std::shared_ptr<Job>& job : jobs_) job->abandoned_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ReadPool::DatabaseOpened(Opener opener) {
  {
    std::lock_guard lock(mutex_);
    opener_ = std::move(opener);
    // The new count makes every connection opened before it stale.
    ++opened_;
  }
  changed_.notify_all();
}

void ReadPool::Submit(std::shared_ptr<Job> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void ReadPool::Abandon(const std::shared_ptr<Job>& job) {
  if (!job) return;
  {
    std::lock_guard lock(mutex_);
    job->abandoned_ = true;
    // A thread already running a step of this job keeps its own shared_ptr; its record is skipped
    // under the abandoned flag.
    jobs_.remove(job);
  }
  changed_.notify_all();
}

void ReadPool::Change(const std::function<void()>& change) {
  {
    std::lock_guard lock(mutex_);
    change();
  }
  changed_.notify_all();
}

void ReadPool::Work() {
  PersonnelDatabase database;
  // The open count the connection belongs to; 0 (no open yet): none.
  uint64_t openedAt = 0;
  // The job whose step runs, for the connection's interrupt check.
  std::atomic<Job*> running{nullptr};
  std::unique_lock lock(mutex_);
  for (;;) {
    enum class Next { Stop, Drop, Run } next = Next::Stop;
    std::shared_ptr<Job> job;
    Job::Step step;
    Opener opener;
    uint64_t opening = 0;
    for (;;) {
      if (stopping_) break;
      for (auto at = jobs_.begin(); at != jobs_.end();) {
        if ((*at)->abandoned_ || (*at)->Finished()) {
          at = jobs_.erase(at);
          continue;
        }
        step = (*at)->NextStep();
        if (step) {
          // The job goes to the back: every job gets its turn.
          job = *at;
          jobs_.erase(at);
          jobs_.push_back(job);
          break;
        }
        ++at;
      }
      if (step) {
        next = Next::Run;
        opening = opened_;
        // The opener is copied under the lock, together with the count it belongs to.
        if (openedAt != opened_) opener = opener_;
        break;
      }
      // With no step to run, a stale connection is still closed, so an idle thread does not keep
      // the old file open.
      if (database.IsOpen() && openedAt != opened_) {
        next = Next::Drop;
        break;
      }
      changed_.wait(lock);
    }
    if (next == Next::Stop) return;
    // Closing, opening with its key derivation, and the step itself all run without the lock.
    lock.unlock();
    if (next == Next::Drop) {
      database.Close();
      lock.lock();
      continue;
    }
    if (openedAt != opening) {
      database.Close();
      // With an empty or failing opener the connection stays closed, and the step's statements
      // fail.
      if (opener && opener(database)) {
        database.LimitPageCache(kReadCacheKiB);
        database.SetInterruptCheck([&running] {
          const Job* job = running.load();
          return job != nullptr && job->abandoned_.load();
        });
      }
      openedAt = opening;
    }
    running = job.get();
    Job::Record record = step(database);
    running = nullptr;
    lock.lock();
    // Records only if the job was not abandoned while its step ran.
    if (record && !job->abandoned_) record();
    job.reset();
    // A recorded step may let other jobs' NextStep return steps, so every thread looks again.
    changed_.notify_all();
  }
}
