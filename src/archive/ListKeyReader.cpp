#include "archive/ListKeyReader.h"

#include <chrono>

ListKeyReader::~ListKeyReader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void ListKeyReader::Start(Read read) {
  {
    std::lock_guard lock(mutex_);
    ++latest_;
    pending_ = std::move(read);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void ListKeyReader::Cancel() {
  std::lock_guard lock(mutex_);
  ++latest_;
  pending_.reset();
}

void ListKeyReader::Run() {
  using Clock = std::chrono::steady_clock;
  // The first batch is small so the first rows come at once; later ones grow, and a
  // slow read (a search that finds little) still delivers what it found every so often.
  constexpr size_t kFirstBatch = 256;
  constexpr size_t kLargestBatch = size_t{1} << 16;
  constexpr auto kFirstHold = std::chrono::milliseconds(10);
  constexpr auto kLongestHold = std::chrono::milliseconds(30);

  PersonnelDatabase db;
  std::filesystem::path openFile;
  uint64_t openCount = 0;
  uint64_t serving = 0;
  for (;;) {
    Read read;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
      if (stopping_) return;
      read = std::move(*pending_);
      pending_.reset();
      serving = latest_;
    }
    if (!db.IsOpen() || read.file != openFile || read.openCount != openCount) {
      db.Open(read.file, read.password);
      db.SetInterruptCheck([this, &serving] { return stop_ || latest_ != serving; });
      openFile = read.file;
      openCount = read.openCount;
    }
    read.password.clear();

    std::vector<int64_t> batch;
    size_t batchSize = kFirstBatch;
    Clock::time_point due = Clock::now() + kFirstHold;
    auto deliver = [&](bool last) {
      QMetaObject::invokeMethod(
          read.receiver,
          [deliver = read.deliver, keys = std::move(batch), last]() mutable {
            deliver(std::move(keys), last);
          },
          Qt::QueuedConnection);
      batch = {};
      due = Clock::now() + kLongestHold;
    };
    if (db.IsOpen()) {
      db.ReadListKeys(read.source, read.afterKey, [&](int64_t key) {
        batch.push_back(key);
        // The clock is read for every key only while the batch is small.
        if (batch.size() >= batchSize ||
            ((batch.size() < 64 || batch.size() % 64 == 0) && Clock::now() > due)) {
          deliver(false);
          batchSize = std::min(batchSize * 4, kLargestBatch);
        }
      });
    }
    // An abandoned read delivers nothing more: a newer one owns the list.
    if (latest_ == serving) deliver(true);
  }
}
