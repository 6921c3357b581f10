#include "archive/ArchiveLists.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <array>
#include <climits>

#include "archive/ArchiveListModel.h"
#include "archive/ListColumns.h"
#include "archive/ListKeyReader.h"
#include "archive/ReadPool.h"
#include "archive/SearchFields.h"

namespace {

using enum PersonColumn;
using ListTable = PersonnelDatabase::ListTable;
using ListSource = PersonnelDatabase::ListSource;
using KeySpan = PersonnelDatabase::KeySpan;

// Column 0 carries the row's 编号, the key of every command; it is never shown.
constexpr std::array<ListColumn, 10> kPersonListColumns = {{
    {"编号", 0},
    {"人事名", 50},
    {"性别", 50},
    {"职位", 50},
    {"所属部门", 60},
    {"身份证", 150},
    {"地址", 150},
    {"入职时间", 100},
    {"操作人", 80},
    {"操作IP", 120},
}};

constexpr std::array<ListColumn, 6> kLogListColumns = {{
    {"编号", 0},
    {"操作方式", 80},
    {"操作人", 80},
    {"操作IP", 85},
    {"被操作资料", 100},
    {"被操作时间", 100},
}};

// Each item is the name of the column it searches; 身份 is listed under "职位".
constexpr std::array<SearchField, 6> kQuickSearchFields = {{
    {"人事名", Name},
    {"性别", Sex},
    {"身份", Position},
    {"所属部门", Department},
    {"地址", Address},
    {"操作人", Operator},
}};

// The rows read at once when a whole table is shown: more than a list shows at a time.
constexpr int kFirstRows = 128;

}  // namespace

struct ArchiveLists::List {
  QTableView* view;
  ArchiveListModel* model;
  ListTable table;
  std::unique_ptr<ListKeyReader> reader;
  // The database's change stamp when the list was last filled with its whole table;
  // empty while the list shows anything else.
  std::optional<uint64_t> fullFillStamp{};
  // What the list shows.
  ListSource source{};
  // The database's change stamp when the list's search was started.
  std::optional<uint64_t> searchStamp{};
  // False until the first fill: a list never filled shows nothing.
  bool filled = false;
};

ArchiveLists::ArchiveLists(PersonnelDatabase& database, ReadPool& reads, QTableView& personList,
                           QTableView& logList, QLineEdit& searchText, QComboBox& searchFields,
                           QObject* parent)
    : QObject(parent),
      database_(database),
      reads_(reads),
      searchText_(searchText),
      searchFields_(searchFields) {
  auto* personModel = new ArchiveListModel(ListHeaders(kPersonListColumns), database,
                                           ListTable::Persons, this);
  auto* logModel = new ArchiveListModel(ListHeaders(kLogListColumns), database,
                                        ListTable::OperationLog, this);
  persons_ = std::make_unique<List>(List{.view = &personList,
                                         .model = personModel,
                                         .table = ListTable::Persons,
                                         .reader = std::make_unique<ListKeyReader>(reads_)});
  log_ = std::make_unique<List>(List{.view = &logList,
                                     .model = logModel,
                                     .table = ListTable::OperationLog,
                                     .reader = std::make_unique<ListKeyReader>(reads_)});
  ShowInTable(personList, *personModel, kPersonListColumns);
  ShowInTable(logList, *logModel, kLogListColumns);
  connect(&searchText_, &QLineEdit::textChanged, this, &ArchiveLists::RunQuickSearch);
}

// The readers stop before the models they deliver to go.
ArchiveLists::~ArchiveLists() {
  persons_->reader.reset();
  log_->reader.reset();
}

// --- refills ---

void ArchiveLists::RefillMainLists() {
  RefillPersonList();
  RefillOperationLogList();
}

void ArchiveLists::RefillPersonList() {
  RefillList(*persons_);
  RefillOperationLogList();
  QCoreApplication::processEvents();
}

void ArchiveLists::RefillOperationLogList() { RefillList(*log_); }

void ArchiveLists::RefillList(List& list) {
  const uint64_t stamp = database_.ChangeStamp();
  if (list.fullFillStamp == stamp) {
    list.model->ShowAgain();
    return;
  }
  // Rows added after this moment are not the fill's, however late it reads its keys.
  Fill(list, {list.table, false, Name, {}, database_.HighestListKey(list.table)});
  list.fullFillStamp = stamp;
}

void ArchiveLists::Fill(List& list, const ListSource& source) {
  list.reader->Cancel();
  list.source = source;
  list.filled = true;
  list.searchStamp.reset();
  Read(list);
}

void ArchiveLists::Search(List& list, const ListSource& source) {
  list.reader->Cancel();
  const uint64_t stamp = database_.ChangeStamp();
  // A row that holds the new text holds every part of it, the shown text too: '%' and
  // '_' match in the new text at least what they match in the shown one, and the case of
  // ASCII letters is ignored alike. So when the list shows every match of a contained
  // text, of the same column, of an unchanged database, the new matches are among its
  // rows, and among the rows after its last one while the shown search is still reading.
  // A NUL ends a pattern: a text that holds one is not narrowed.
  const ListSource& shown = list.source;
  std::optional<std::vector<KeySpan>> among;
  if (list.filled && shown.searched && list.searchStamp == stamp && shown.table == source.table &&
      shown.column == source.column && source.text.find('\0') == std::string::npos &&
      source.text.find(shown.text) != std::string::npos) {
    among = list.model->KeySpans();
    if (!list.model->IsComplete()) {
      if (among->empty()) {
        among.reset();
      } else {
        among->push_back({among->back().low - 1, INT64_MIN});
      }
    }
  }
  list.source = source;
  list.filled = true;
  list.searchStamp = stamp;
  Read(list, std::move(among));
}

void ArchiveLists::Read(List& list, std::optional<std::vector<KeySpan>> among) {
  // A whole table shows its first rows at once; a search's keystroke never waits for its
  // matches, which come as the reader finds them.
  TextTable first;
  if (!list.source.searched) first = database_.FirstListRows(list.source, kFirstRows);
  const bool complete = !list.source.searched && first.RowCount() < kFirstRows;
  const uint64_t fill = list.model->Reset(first, list.source.searched, complete);
  if (complete) return;
  ArchiveListModel* model = list.model;
  std::optional<int64_t> afterKey;
  if (first.RowCount() > 0) afterKey = std::stoll(first.Cell(first.RowCount() - 1, 0));
  list.reader->Start({list.source, afterKey, std::move(among),
                      [model, fill](std::vector<int64_t> keys, bool last) {
                        model->AppendKeys(fill, keys, last);
                      }});
}

// --- the quick search: every change of its text shows the matches of the list on show,
// the newest first, until something refills the list ---

void ArchiveLists::SetupQuickSearchFields() {
  QComboBox& fields = searchFields_;
  if (persons_->view->isHidden()) {
    // The log list is searched by 被操作资料 alone.
    fields.setEnabled(false);
    fields.setEditText(QStringLiteral("人事名"));
    return;
  }
  fields.setEnabled(true);
  // The six fields are offered once, however often the person list is chosen; the
  // combo keeps the text it shows.
  if (fields.count() == 0) AddSearchFieldItems(fields, kQuickSearchFields);
}

void ArchiveLists::RunQuickSearch() {
  const std::string text = searchText_.text().toStdString();
  if (!persons_->view->isHidden()) {
    FillPersonListFromQuickSearch(SearchedColumn(kQuickSearchFields, searchFields_.currentText()),
                                  text);
  }
  if (!log_->view->isHidden()) FillLogListFromQuickSearch(text);
}

void ArchiveLists::FillPersonListFromQuickSearch(std::optional<PersonColumn> column,
                                                 const std::string& text) {
  ShowPersonMatches(column, text);
}

void ArchiveLists::FillLogListFromQuickSearch(const std::string& text) {
  Search(*log_, {ListTable::OperationLog, true, Name, text, 0});
  // The list no longer shows the whole table: the next refill reads it again.
  log_->fullFillStamp.reset();
}

void ArchiveLists::ShowPersonMatches(std::optional<PersonColumn> column, const std::string& text) {
  if (column) {
    Search(*persons_, {ListTable::Persons, true, *column, text, 0});
  } else {
    // No field, no search: the list is empty.
    persons_->reader->Cancel();
    persons_->filled = false;
    persons_->model->Reset({}, true, true);
  }
  persons_->fullFillStamp.reset();
}

// --- what the other commands read of the lists ---

std::string ArchiveLists::PersonIdAt(int row) const {
  if (row < 0 || row >= persons_->model->rowCount()) return {};
  return std::to_string(persons_->model->KeyAt(row));
}

std::string ArchiveLists::PersonCell(int row, int column) const {
  return persons_->model->Cell(row, column);
}

ArchiveLists::ListedPersons ArchiveLists::ListedPersonRows() const {
  const List& list = *persons_;
  if (!list.filled) return {0, list.source};
  if (list.model->IsComplete()) return {list.model->rowCount(), list.source};
  return {std::nullopt, list.source};
}

void ArchiveLists::SetCellBackground(const QColor& colour) {
  persons_->model->SetCellBackground(colour);
  log_->model->SetCellBackground(colour);
}
