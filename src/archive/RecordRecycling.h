#pragma once

#include <optional>
#include <string>

#include "archive/PersonDetails.h"
#include "archive/PersonnelRecord.h"

class ArchiveLists;
class PersonnelDatabase;
class QTableView;
class RecordCard;
struct Session;

// The commands of the main window that take persons out of the archive: recycling one
// person, from the person list or from the record card, and clearing the whole archive.
// It keeps the details of the selected person that the list does not show.
class RecordRecycling {
 public:
  // Where the person to recycle is read: the person list's current row or the card.
  enum class Source { PersonList, RecordCard };

  RecordRecycling(Session& session, PersonnelDatabase& database, ArchiveLists& lists,
                  const QTableView& personList, RecordCard& card);

  // Copies the person into the recycle bin and deletes it, after the operator's Yes.
  void RecycleSelectedRecord(Source source);
  void ClearPersonnelArchive();
  // Reads the details of the person with this 编号 into the buffer.
  void LoadSelectedRecordDetails(const std::string& selectedRecordId);

  // The details that activating a person row (double click, Enter) read last.
  const PersonDetails& SelectedRecordBuffer() const { return selectedRecordBuffer_; }
  // The file was replaced: the details read before belong to nobody now.
  void ForgetSelectedRecordBuffer() { selectedRecordBuffer_ = {}; }

 private:
  // What a recycle copies and deletes, taken from the list or from the card.
  struct RecycleSource {
    // The person as the window read it: the delete goes only while the row still holds it.
    PersonnelRecord shown;
    PersonnelRecord person;
    std::string logSubject;
  };

  // Fills the buffer from the person with this 编号 and gives the person read; none
  // (buffer unchanged) when there is no such person.
  std::optional<PersonnelRecord> ReadSelectedRecordFields(const std::string& recordId);
  std::optional<RecycleSource> RecycleSourceFromList();
  std::optional<RecycleSource> RecycleSourceFromCard() const;

  Session& session_;
  PersonnelDatabase& database_;
  ArchiveLists& lists_;
  const QTableView& personList_;
  RecordCard& card_;
  PersonDetails selectedRecordBuffer_;
};
