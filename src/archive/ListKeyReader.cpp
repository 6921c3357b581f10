#include "archive/ListKeyReader.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace {

using KeySpan = PersonnelDatabase::KeySpan;

// A search reads about this many pieces of the table's 编号, so the newest matches come
// after a small part of it; a piece is never smaller than this many 编号.
constexpr int64_t kSlicesPerTable = 64;
constexpr int64_t kSmallestSlice = 1024;
// Spans of earlier matches shorter than this are searched by their 编号, this many a
// statement.
constexpr int64_t kShortSpan = 64;
constexpr size_t kKeysPerPiece = 512;
// A piece's pages are decrypted once: a small cache serves a search connection.
constexpr int kSearchCacheKiB = 2048;

int SearchConnections() {
  return std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4);
}

}  // namespace

// The connections a search reads its pieces on, one thread each; they are opened ahead
// of the first search, since opening one derives the key, which takes a while.
class ListKeyReader::SearchPool {
 public:
  struct Piece {
    KeySpan span;
    std::vector<int64_t> keys;  // not empty: the piece is these 编号, not the span
  };
  struct Job {
    uint64_t number = 0;
    std::filesystem::path file;
    std::string password;
    uint64_t openCount = 0;
    PersonnelDatabase::ListSource source;
    std::vector<Piece> pieces;
    std::vector<std::optional<std::vector<int64_t>>> found;
    size_t next = 0;       // the next piece a connection takes
    size_t delivered = 0;  // the pieces handed on
  };

  SearchPool(ListKeyReader& reader, int connections) : reader_(reader) {
    for (int i = 0; i < connections; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~SearchPool() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void Warm(const std::filesystem::path& file, const std::string& password, uint64_t openCount) {
    {
      std::lock_guard lock(mutex_);
      if (warm_ && warm_->file == file && warm_->openCount == openCount) return;
      warm_ = Opening{file, password, openCount};
    }
    changed_.notify_all();
  }

  // Hands each piece's keys to `take` in the order of the pieces; false when the job was
  // abandoned for a newer read.
  bool Run(const std::shared_ptr<Job>& job, const std::function<void(std::vector<int64_t>&)>& take) {
    job->found.resize(job->pieces.size());
    {
      std::lock_guard lock(mutex_);
      job_ = job;
    }
    changed_.notify_all();
    bool finished = true;
    for (size_t piece = 0; piece < job->pieces.size(); ++piece) {
      std::vector<int64_t> keys;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
          return job->found[piece].has_value() || reader_.Abandoned(job->number);
        });
        // A piece that a newer read interrupted found nothing, not no match.
        if (reader_.Abandoned(job->number)) {
          finished = false;
          break;
        }
        keys = std::move(*job->found[piece]);
        job->found[piece]->clear();
        job->delivered = piece + 1;
      }
      changed_.notify_all();
      take(keys);
    }
    {
      std::lock_guard lock(mutex_);
      if (job_ == job) job_.reset();
    }
    job->password.clear();
    return finished;
  }

  // A newer read was asked for: the job's pieces are no longer wanted.
  void Wake() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
  }

 private:
  struct Opening {
    std::filesystem::path file;
    std::string password;
    uint64_t openCount = 0;
  };

  void Work() {
    PersonnelDatabase db;
    std::filesystem::path openFile;
    uint64_t openCount = 0;
    bool tried = false;
    std::atomic<uint64_t> serving{0};
    auto open = [&](const std::filesystem::path& file, const std::string& password,
                    uint64_t count) {
      if (tried && openFile == file && openCount == count) return;
      tried = true;
      openFile = file;
      openCount = count;
      if (!db.Open(file, password)) return;
      db.LimitPageCache(kSearchCacheKiB);
      db.SetInterruptCheck([this, &serving] { return reader_.Abandoned(serving); });
    };
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] {
        return stopping_ ||
               (warm_ && !(tried && warm_->file == openFile && warm_->openCount == openCount)) ||
               (job_ && !reader_.Abandoned(job_->number) && job_->next < job_->pieces.size() &&
                job_->next < job_->delivered + 2 * threads_.size());
      });
      if (stopping_) return;
      if (!job_ || reader_.Abandoned(job_->number) || job_->next >= job_->pieces.size() ||
          job_->next >= job_->delivered + 2 * threads_.size()) {
        const Opening opening = *warm_;
        lock.unlock();
        open(opening.file, opening.password, opening.openCount);
        lock.lock();
        continue;
      }
      const std::shared_ptr<Job> job = job_;
      const size_t piece = job->next++;
      const std::string password = job->password;
      lock.unlock();
      serving = job->number;
      open(job->file, password, job->openCount);
      const Piece& what = job->pieces[piece];
      std::vector<int64_t> keys = what.keys.empty()
                                      ? db.SearchKeysWithin(job->source, what.span)
                                      : db.SearchKeysAmong(job->source, what.keys);
      lock.lock();
      job->found[piece] = std::move(keys);
      changed_.notify_all();
    }
  }

  ListKeyReader& reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::shared_ptr<Job> job_;
  std::optional<Opening> warm_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

ListKeyReader::ListKeyReader() : pool_(std::make_unique<SearchPool>(*this, SearchConnections())) {}

ListKeyReader::~ListKeyReader() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    stop_ = true;
  }
  wake_.notify_one();
  pool_->Wake();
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
  pool_->Wake();
}

void ListKeyReader::Cancel() {
  {
    std::lock_guard lock(mutex_);
    ++latest_;
    pending_.reset();
  }
  pool_->Wake();
}

void ListKeyReader::Search(PersonnelDatabase& db, const Read& read, uint64_t serving,
                           const std::function<void(std::vector<int64_t>&)>& take) {
  auto job = std::make_shared<SearchPool::Job>();
  job->number = serving;
  job->file = read.file;
  job->password = read.password;
  job->openCount = read.openCount;
  job->source = read.source;

  // The spans are cut into pieces of the table's 编号, newest first: long spans into
  // slices, short ones gathered by their 编号. Parts beyond the table's 编号 (rows added
  // since its bounds were read) are a piece each, found at once by the index of 编号.
  const KeySpan bounds = db.ListKeyBounds(read.source.table);
  const int64_t slice = std::max(kSmallestSlice, (bounds.high - bounds.low + 1) / kSlicesPerTable);
  const std::vector<KeySpan> spans =
      read.among ? *read.among : std::vector<KeySpan>{{INT64_MAX, INT64_MIN}};
  std::vector<SearchPool::Piece>& pieces = job->pieces;
  std::vector<int64_t> gathered;
  auto flush = [&] {
    if (!gathered.empty()) pieces.push_back({{0, 0}, std::move(gathered)});
    gathered.clear();
  };
  for (const KeySpan& span : spans) {
    if (span.high < span.low) continue;
    if (span.high > bounds.high) {
      flush();
      pieces.push_back({{span.high, std::max(span.low, bounds.high + 1)}, {}});
    }
    const int64_t high = std::min(span.high, bounds.high);
    const int64_t low = std::max(span.low, bounds.low);
    if (high >= low && high - low < kShortSpan) {
      for (int64_t key = high; key >= low; --key) {
        gathered.push_back(key);
        if (gathered.size() >= kKeysPerPiece) flush();
      }
    } else if (high >= low) {
      flush();
      for (int64_t top = high;; top -= slice) {
        pieces.push_back({{top, std::max(low, top - slice + 1)}, {}});
        if (top - slice < low) break;
      }
    }
    if (span.low < bounds.low) {
      flush();
      pieces.push_back({{std::min(span.high, bounds.low - 1), span.low}, {}});
    }
  }
  flush();
  pool_->Run(job, take);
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
    if (!read.source.searched) pool_->Warm(read.file, read.password, read.openCount);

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
    auto take = [&](int64_t key) {
      batch.push_back(key);
      // The clock is read for every key only while the batch is small.
      if (batch.size() >= batchSize ||
          ((batch.size() < 64 || batch.size() % 64 == 0) && Clock::now() > due)) {
        deliver(false);
        batchSize = std::min(batchSize * 4, kLargestBatch);
      }
    };
    bool sent = false;
    if (db.IsOpen() && read.source.searched) {
      Search(db, read, serving, [&](std::vector<int64_t>& keys) {
        for (int64_t key : keys) take(key);
        // The first matches go at once; later ones as the batches fill or fall due, also
        // when no further match comes for a while.
        if (!batch.empty() && (!sent || Clock::now() > due)) {
          deliver(false);
          sent = true;
        }
      });
    } else if (db.IsOpen()) {
      db.ReadListKeys(read.source, read.afterKey, take);
    }
    read.password.clear();
    // An abandoned read delivers nothing more: a newer one owns the list.
    if (latest_ == serving) deliver(true);
  }
}
