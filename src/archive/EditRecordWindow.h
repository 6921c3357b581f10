#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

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
  // The 编号 of the record the form holds; none until a row is chosen.
  std::optional<int64_t> editRecordId_;
};
