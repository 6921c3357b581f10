/*
 * Backs a table view with the list's 编号 stored as runs of consecutive keys, and fetches cell text
 * lazily, one page of kPageRows rows at a time. Reset starts a new fill and returns its number;
 * AppendKeys then grows the list only for that number, so batches from an abandoned fill are
 * ignored. KeyAt finds a row's 编号 by binary search over the runs. PageOf turns a page's ranks into
 * keys, asks the database for their rows and keeps the most recently used pages. Cell and data sit
 * on PageOf, so showing a row can cause a database read.
 */
#include "archive/ArchiveListModel.h"

#include <QBrush>
#include <algorithm>
#include <climits>
#include <unordered_map>

#include "platform/ShownText.h"

ArchiveListModel::ArchiveListModel(QStringList headers, PersonnelDatabase& database,
                                   PersonnelDatabase::ListTable table, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), database_(database), table_(table) {}

uint64_t ArchiveListModel::Reset(const TextTable& firstRows, bool descending, bool complete) {
  beginResetModel();
  runs_.clear();
  // Releasing the capacity ties memory to the new list rather than to the largest one shown
  // before.
  runs_.shrink_to_fit();
  count_ = 0;
  step_ = descending ? -1 : 1;
  pages_.clear();
  for (int row = 0; row < firstRows.RowCount(); ++row) {
    // Column 0 must hold the 编号 as decimal text; std::stoll throws on anything else.
    AddKey(std::stoll(firstRows.Cell(row, 0)));
  }
  if (firstRows.RowCount() > 0) pages_.push_front({0, firstRows});
  // After this increment, every AppendKeys call still carrying the previous fill number does
  // nothing.
  ++fill_;
  complete_ = complete;
  endResetModel();
  if (complete_) emit completed();
  return fill_;
}

void ArchiveListModel::AddKey(int64_t key) {
  // A key starts a new run unless it continues the last one by step_. For example, ascending keys
  // 5, 6, 7, 10 give the runs {0,5} and {3,10}.
  if (runs_.empty() || key != lastKey_ + step_) runs_.push_back({count_, key});
  lastKey_ = key;
  ++count_;
}

void ArchiveListModel::AppendKeys(uint64_t fill, std::span<const int64_t> keys, bool last) {
  if (fill != fill_ || complete_) return;
  // A view counts its rows in int.
  const size_t room = size_t(INT_MAX - count_);
  keys = keys.first(std::min(keys.size(), room));
  if (!keys.empty()) {
    // A page read before these keys came holds only the rows there were then.
    const int64_t partialPage = count_ / kPageRows;
    // With count_ at 300, partialPage is 2: page 2 was read while it held only ranks 256 to 299,
    // so it must be read again.
    pages_.remove_if([partialPage](const Page& page) { return page.index >= partialPage; });
    // Views are told of the new rows before AddKey changes count_, as Qt requires around an
    // insertion.
    beginInsertRows({}, int(count_), int(count_ + int64_t(keys.size()) - 1));
    for (int64_t key : keys) AddKey(key);
    endInsertRows();
    // Whoever the insertion told may have started another fill meanwhile (a keystroke);
    // the end of this one is not that one's.
    if (fill != fill_) return;
  }
  // An empty final batch still completes the fill, so a list whose keys all came earlier can
  // finish.
  if (last) {
    complete_ = true;
    emit completed();
  }
}

// An empty reset makes attached views drop their current row and scroll state while the keys and
// cached pages stay as they are.
void ArchiveListModel::ShowAgain() {
  beginResetModel();
  endResetModel();
}

int64_t ArchiveListModel::KeyAt(int row) const {
  if (row < 0 || row >= count_) return 0;
  // upper_bound finds the first run that starts after `row`, and the run before it holds the row.
  // For example, with runs {0,5} and {3,10}, row 4 steps back to {3,10} and gives 10 + (4 - 3) =
  // 11.
  auto run = std::upper_bound(runs_.begin(), runs_.end(), int64_t{row},
                              [](int64_t rank, const KeyRun& r) { return rank < r.firstRank; });
  --run;
  return run->firstKey + (row - run->firstRank) * step_;
}

std::vector<PersonnelDatabase::KeySpan> ArchiveListModel::KeySpans() const {
  std::vector<PersonnelDatabase::KeySpan> spans;
  spans.reserve(runs_.size());
  for (size_t run = 0; run < runs_.size(); ++run) {
    const int64_t end = run + 1 < runs_.size() ? runs_[run + 1].firstRank : count_;
    // A run ends at the next run's first rank, or at count_ for the last run. Its last key follows
    // from firstKey by step_. Each span is stored highest key first so it reads the same either
    // way the list runs: descending run {0,100} ending at rank 3 gives last 98 and the span
    // {100,98}.
    const int64_t last = runs_[run].firstKey + (end - 1 - runs_[run].firstRank) * step_;
    spans.push_back({std::max(runs_[run].firstKey, last), std::min(runs_[run].firstKey, last)});
  }
  return spans;
}

const TextTable& ArchiveListModel::PageOf(int row) const {
  const int64_t index = row / kPageRows;
  for (auto page = pages_.begin(); page != pages_.end(); ++page) {
    if (page->index == index) {
      // A hit moves to the front, so pages_ stays ordered from most to least recently used and
      // pop_back drops the oldest.
      pages_.splice(pages_.begin(), pages_, page);
      return pages_.front().rows;
    }
  }
  const int64_t first = index * kPageRows;
  const int64_t end = std::min(count_, first + kPageRows);
  std::vector<int64_t> keys;
  // Keys are taken in rank order, so the page's rows follow the list's order whatever order the
  // database returns.
  for (int64_t rank = first; rank < end; ++rank) keys.push_back(KeyAt(int(rank)));
  const TextTable found = database_.ListRowsWithKeys(table_, keys);
  std::unordered_map<std::string, int> rowOfKey;
  // Found rows are indexed by their 编号 text so that each key can be matched back to its rank.
  for (int at = 0; at < found.RowCount(); ++at) rowOfKey.emplace(found.Cell(at, 0), at);

  Page page{index, {int(headers_.size()), {}}};
  page.rows.cells.reserve(keys.size() * headers_.size());
  for (int64_t key : keys) {
    const std::string keyText = std::to_string(key);
    const auto at = rowOfKey.find(keyText);
    for (int column = 0; column < page.rows.columnCount; ++column) {
      if (at != rowOfKey.end() && column < found.columnCount) {
        page.rows.cells.push_back(found.Cell(at->second, column));
      } else {
        // A key the database no longer returns keeps its 编号 and gets empty cells, so the row count
        // never changes under a view.
        page.rows.cells.push_back(column == 0 ? keyText : std::string());
      }
    }
  }
  pages_.push_front(std::move(page));
  // Memory stays bounded at kPagesKept pages of kPageRows rows each.
  if (pages_.size() > kPagesKept) pages_.pop_back();
  return pages_.front().rows;
}

std::string ArchiveListModel::Cell(int row, int column) const {
  if (row < 0 || row >= count_ || column < 0 || column >= columnCount()) return {};
  const TextTable& page = PageOf(row);
  const int inPage = row % kPageRows;
  // This guards against a cached page that holds fewer rows or columns than are asked for.
  if (inPage >= page.RowCount() || column >= page.columnCount) return {};
  return page.Cell(inPage, column);
}

void ArchiveListModel::SetCellBackground(const QColor& colour) {
  cellBackground_ = colour;
  if (rowCount() > 0 && columnCount() > 0) {
    // One dataChanged signal over the whole table, limited to BackgroundRole, lets views repaint
    // every cell's background.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
  }
}

int ArchiveListModel::rowCount(const QModelIndex& parent) const {
  // Only the invisible root has rows, as a flat table model needs.
  return parent.isValid() ? 0 : int(count_);
}

int ArchiveListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(headers_.size());
}

QVariant ArchiveListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole) {
    return ShownText(QString::fromStdString(Cell(index.row(), index.column())));
  }
  if (role == Qt::BackgroundRole && cellBackground_.isValid()) return QBrush(cellBackground_);
  return {};
}

QVariant ArchiveListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= columnCount()) {
    return {};
  }
  return headers_[section];
}
