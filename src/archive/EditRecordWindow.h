#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "archive/PersonnelRecord.h"

class PersonnelDatabase;
class TextTableModel;
struct Session;

namespace Ui {
class EditRecordWindow;
}

// Where the operator changes a stored person: a list of every person, a form that a
// chosen row loads, new picture picks, and a save that writes the whole form back.
// Opened beside the main window, which stays usable.
class EditRecordWindow : public QWidget {
  Q_OBJECT

 public:
  EditRecordWindow(Session& session, PersonnelDatabase& database, QWidget* parent);
  ~EditRecordWindow() override;

 public slots:
  // The database file was replaced or emptied: the chosen record and the listed rows may
  // name other persons now. The form empties, no record is chosen and the list is read
  // again, so a save cannot land on whoever took the old 编号.
  void ForgetChosenRecord();

 signals:
  // A person was changed and the change logged.
  void recordSaved();

 private:
  void InitEditRecordWindow();
  void RefreshEditRecordList();
  void LoadRecordForEdit();
  void PickEditHeadPhoto();
  void PickEditIdFrontPhoto();
  void PickEditIdBackPhoto();
  void SaveRecordEdit();

  Session& session_;
  PersonnelDatabase& database_;
  std::unique_ptr<Ui::EditRecordWindow> ui_;
  TextTableModel* recordListModel_;
  // The record the form holds, as it was loaded (its 编号 is the key of a save); none until
  // a row is chosen. A save writes only while the stored row still equals it.
  std::optional<PersonnelRecord> editRecord_;
};
