#include "archive/RecordRecycling.h"

#include <QTableView>
#include <algorithm>

#include "app/Session.h"
#include "archive/ArchiveLists.h"
#include "archive/LogEntries.h"
#include "archive/PersonnelDatabase.h"
#include "archive/RecordCard.h"
#include "archive/RecordId.h"
#include "platform/Dialogs.h"

RecordRecycling::RecordRecycling(Session& session, PersonnelDatabase& database, ArchiveLists& lists,
                                 const QTableView& personList, RecordCard& card)
    : session_(session), database_(database), lists_(lists), personList_(personList), card_(card) {}

void RecordRecycling::LoadSelectedRecordDetails(const std::string& selectedRecordId) {
  ReadSelectedRecordFields(selectedRecordId);
}

std::optional<PersonnelRecord> RecordRecycling::ReadSelectedRecordFields(
    const std::string& recordId) {
  const std::optional<int64_t> id = ParseRecordId(recordId);
  if (!id) return std::nullopt;
  std::optional<PersonnelRecord> person = database_.FindPerson(*id);
  if (!person) return std::nullopt;
  std::copy(person->values.begin() + kListedPersonColumnCount, person->values.end(),
            selectedRecordBuffer_.begin());
  return person;
}

// The current row's cells and the person's details, read afresh: a row whose person is
// gone gives nothing, so the copy never takes an earlier person's details.
std::optional<RecordRecycling::RecycleSource> RecordRecycling::RecycleSourceFromList() {
  const QModelIndex current = personList_.currentIndex();
  if (!current.isValid()) return std::nullopt;
  const int row = current.row();
  const std::string recordId = lists_.PersonIdAt(row);
  std::optional<PersonnelRecord> read = ReadSelectedRecordFields(recordId);
  if (!read) return std::nullopt;

  // The delete goes only while the row still holds what was just read, however long the
  // operator takes to answer the question.
  RecycleSource source{std::move(*read), {}, lists_.PersonCell(row, 1)};
  for (int column = 0; column < kListedPersonColumnCount; ++column) {
    source.person.values[column] = lists_.PersonCell(row, column + 1);
  }
  std::copy(selectedRecordBuffer_.begin(), selectedRecordBuffer_.end(),
            source.person.values.begin() + kListedPersonColumnCount);
  return source;
}

// The card as it stands, typed changes included; the copy is signed by whoever deletes. The
// delete goes only while the row still holds the person the card was filled from.
std::optional<RecordRecycling::RecycleSource> RecordRecycling::RecycleSourceFromCard() const {
  const std::optional<RecordCard::ShownRecord>& shown = card_.Shown();
  if (!shown) return std::nullopt;
  PersonnelRecord read = shown->person;
  read.id = shown->recordId;
  RecycleSource source{std::move(read), {}, card_.PersonName().toStdString()};
  card_.ReadBoxes(source.person);
  source.person[PersonColumn::Operator] = session_.SignedInUser();
  source.person[PersonColumn::OperatorIp] = session_.localIp;
  for (const FormField& photo : kRecordCardPhotos) {
    source.person[photo.column] = shown->person[photo.column];
  }
  return source;
}

void RecordRecycling::RecycleSelectedRecord(Source from) {
  const WindowDialogs dialogs(personList_);
  const std::optional<RecycleSource> source =
      from == Source::PersonList ? RecycleSourceFromList() : RecycleSourceFromCard();
  // Nothing to act on: the operator is not asked about a person who is not there.
  if (!source) {
    dialogs.ShowMessageBox("回收失败", BoxStyle::Plain);
    return;
  }
  if (dialogs.ShowMessageBox("确定要删除该人员档案？", BoxStyle::QuestionIcon | BoxStyle::YesNo) !=
      BoxAnswer::Yes) {
    return;
  }
  // The entry is written with the copy and the delete, or none of them is.
  switch (database_.RecyclePerson(
      source->shown, {source->person, session_.sessionTime},
      MakeLogEntry(session_, LogKind::kRecordRecycled, source->logSubject, LoggedIp::AskedNow))) {
    case PersonnelDatabase::RecycleResult::Recycled:
      dialogs.ShowMessageBox("回收成功", BoxStyle::Plain);
      break;
    case PersonnelDatabase::RecycleResult::CopyFailed:
      dialogs.ShowMessageBox("回收失败", BoxStyle::Plain);
      break;
    case PersonnelDatabase::RecycleResult::DeleteFailed:
    case PersonnelDatabase::RecycleResult::RecordChanged:
      dialogs.ShowMessageBox("操作记录失败...，错误代码06", BoxStyle::ErrorIcon);
      break;
  }
  lists_.RefillPersonList();
  lists_.RefillOperationLogList();
}

void RecordRecycling::ClearPersonnelArchive() {
  const WindowDialogs dialogs(personList_);
  if (dialogs.ShowMessageBox("清空后不可恢复？", BoxStyle::QuestionIcon | BoxStyle::YesNo) !=
      BoxAnswer::Yes) {
    return;
  }
  // The entry is written with the delete, before the refills let other events run.
  if (!database_.DeleteAllPersons(
          MakeLogEntry(session_, LogKind::kArchiveCleared, "全部人事", LoggedIp::AskedNow))) {
    dialogs.ShowMessageBox("清空失败，错误代码09", BoxStyle::ErrorIcon);
    return;
  }
  lists_.RefillPersonList();
  lists_.RefillOperationLogList();
}
