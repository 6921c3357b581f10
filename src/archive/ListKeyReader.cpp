#include "archive/ListKeyReader.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <utility>

#include "archive/ReadPool.h"

namespace {

using KeySpan = PersonnelDatabase::KeySpan;
using Clock = std::chrono::steady_clock;

// A search reads about this many pieces of the table's 编号, so the newest matches come
// after a small part of it; a piece is never smaller than the smallest slice, and never
// larger than the largest, which keeps its statement short on any table.
constexpr int64_t kSlicesPerTable = 64;
constexpr int64_t kSmallestSlice = 1024;
constexpr int64_t kLargestSlice = 65536;
// Spans of earlier matches shorter than this are searched by their 编号, this many a
// statement.
constexpr int64_t kShortSpan = 64;
constexpr size_t kKeysPerPiece = 512;

// The first delivery is small so the first rows come at once; later ones grow, and a slow
// read (a search that finds little) still delivers what it found every so often.
constexpr size_t kFirstDelivery = 256;
constexpr size_t kLargestDelivery = 8192;
constexpr auto kFirstHold = std::chrono::milliseconds(10);
constexpr auto kLongestHold = std::chrono::milliseconds(30);
// A read stops when this many of its keys are read but not yet taken by the list: what
// waits for the window stays small, whatever the list's size.
constexpr size_t kKeysAhead = 16384;

struct Piece {
  KeySpan span;
  std::vector<int64_t> keys;  // not empty: the piece is these 编号, not the span
};

// The spans cut into pieces of the table's 编号, newest first: long spans into slices,
// short ones gathered by their 编号. Parts beyond the table's 编号 (rows added since its
// bounds were read) are a piece each, found at once by the index of 编号.
std::vector<Piece> PiecesOf(const std::vector<KeySpan>& spans, KeySpan bounds) {
  const int64_t slice =
      std::clamp((bounds.high - bounds.low + 1) / kSlicesPerTable, kSmallestSlice, kLargestSlice);
  std::vector<Piece> pieces;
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
  return pieces;
}

}  // namespace

// One read of one list. Its state is touched only under the pool's lock: in NextStep, in
// what a step records, and when the reader collects what was sent.
class ListKeyReader::Job : public ReadPool::Job {
 public:
  struct Sent {
    std::vector<int64_t> keys;
    bool last;
  };

  Job(ListKeyReader& reader, Read read)
      : reader_(reader),
        pool_(reader.pool_),
        read_(std::move(read)),
        after_(read_.afterKey),
        due_(Clock::now() + kFirstHold) {}

  // Under the pool's lock: what was sent since the last time, in its order.
  std::vector<Sent> TakeSent() {
    told_ = false;
    sentKeys_ = 0;
    return std::exchange(sent_, {});
  }

  // On the reader's thread: hands sent keys to the list.
  void Deliver(Sent sent) const { read_.deliver(std::move(sent.keys), sent.last); }

 protected:
  Step NextStep() override {
    if (ended_ || stepping_ || sentKeys_ + pending_.size() >= kKeysAhead) return {};
    if (!read_.source.searched) return NextBatch();
    if (!planned_) return Plan();
    return NextPiece();
  }

  bool Finished() const override { return ended_; }

 private:
  // A whole table: one batch after the other, each after the last key of the one before.
  Step NextBatch() {
    stepping_ = true;
    return [this, source = read_.source, after = after_](PersonnelDatabase& database) -> Record {
      std::vector<int64_t> keys = database.ListKeyBatch(source, after, kKeysPerBatch);
      return [this, keys = std::move(keys)]() mutable {
        stepping_ = false;
        const bool end = keys.size() < size_t(kKeysPerBatch);
        if (!keys.empty()) after_ = keys.back();
        Take(keys);
        Send(end);
      };
    };
  }

  // A search: the table's bounds decide its pieces.
  Step Plan() {
    stepping_ = true;
    const std::vector<KeySpan> spans =
        read_.among ? *read_.among : std::vector<KeySpan>{{INT64_MAX, INT64_MIN}};
    return [this, table = read_.source.table, spans](PersonnelDatabase& database) -> Record {
      std::vector<Piece> pieces = PiecesOf(spans, database.ListKeyBounds(table));
      return [this, pieces = std::move(pieces)]() mutable {
        stepping_ = false;
        planned_ = true;
        pieces_ = std::move(pieces);
        found_.resize(pieces_.size());
        if (pieces_.empty()) Send(true);
      };
    };
  }

  // The pieces run a little ahead of the one delivered next, on as many threads as the
  // pool has; what they find is delivered in their order.
  Step NextPiece() {
    if (next_ >= pieces_.size() || next_ >= delivered_ + 2 * size_t(pool_.Threads())) return {};
    const size_t piece = next_++;
    return [this, piece, source = read_.source,
            what = pieces_[piece]](PersonnelDatabase& database) -> Record {
      std::vector<int64_t> keys = what.keys.empty() ? database.SearchKeysWithin(source, what.span)
                                                    : database.SearchKeysAmong(source, what.keys);
      return [this, piece, keys = std::move(keys)]() mutable {
        found_[piece] = std::move(keys);
        while (delivered_ < pieces_.size() && found_[delivered_]) {
          Take(*found_[delivered_]);
          found_[delivered_].reset();
          ++delivered_;
        }
        Send(delivered_ == pieces_.size());
      };
    };
  }

  void Take(const std::vector<int64_t>& keys) {
    pending_.insert(pending_.end(), keys.begin(), keys.end());
  }

  // Sends what was read when the delivery is full or due, a search's first matches at
  // once, and the end always; the reader is told once until it collects.
  void Send(bool end) {
    const bool firstMatches = read_.source.searched && !anySent_ && !pending_.empty();
    if (!end && !firstMatches && pending_.size() < deliverySize_ &&
        (pending_.empty() || Clock::now() < due_)) {
      return;
    }
    if (end) ended_ = true;
    anySent_ = true;
    deliverySize_ = std::min(deliverySize_ * 4, kLargestDelivery);
    due_ = Clock::now() + kLongestHold;
    sentKeys_ += pending_.size();
    sent_.push_back({std::exchange(pending_, {}), end});
    if (!told_) {
      told_ = true;
      // Names the reader and its member alone: the reader reads nothing this thread wrote
      // before it has passed the pool's lock.
      QMetaObject::invokeMethod(&reader_, &ListKeyReader::Collect, Qt::QueuedConnection);
    }
  }

  ListKeyReader& reader_;
  ReadPool& pool_;
  const Read read_;
  bool ended_ = false;
  // A batch or the plan is being read.
  bool stepping_ = false;
  // A whole table: the last key read.
  std::optional<int64_t> after_;
  // A search.
  bool planned_ = false;
  std::vector<Piece> pieces_;
  std::vector<std::optional<std::vector<int64_t>>> found_;
  size_t next_ = 0;       // the next piece to read
  size_t delivered_ = 0;  // the pieces taken for delivery
  // Deliveries: read and not sent yet, then sent and not collected yet.
  std::vector<int64_t> pending_;
  size_t deliverySize_ = kFirstDelivery;
  Clock::time_point due_;
  bool anySent_ = false;
  std::vector<Sent> sent_;
  size_t sentKeys_ = 0;
  // The reader was told of what was sent and has not collected it yet.
  bool told_ = false;
};

ListKeyReader::ListKeyReader(ReadPool& pool) : pool_(pool) {}

ListKeyReader::~ListKeyReader() { Cancel(); }

void ListKeyReader::Start(Read read) {
  Cancel();
  job_ = std::make_shared<Job>(*this, std::move(read));
  pool_.Submit(job_);
}

void ListKeyReader::Collect() {
  const std::shared_ptr<Job> job = job_;
  if (!job) return;
  std::vector<Job::Sent> sent;
  pool_.Change([&] { sent = job->TakeSent(); });
  for (Job::Sent& keys : sent) {
    // The list may start another read as it takes keys: nothing more of this one.
    if (job_ != job) return;
    job->Deliver(std::move(keys));
  }
}

void ListKeyReader::Cancel() {
  if (!job_) return;
  pool_.Abandon(job_);
  job_.reset();
}
