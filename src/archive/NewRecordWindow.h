#pragma once

#include <QDialog>
#include <memory>

class PersonnelDatabase;
struct Session;

namespace Ui {
class NewRecordWindow;
}

// The form in which the operator enters one new person: the text inputs, the department
// and three pictures, which a save copies into Image/ before it inserts the record.
// Opened modally over the main window.
class NewRecordWindow : public QDialog {
  Q_OBJECT

 public:
  NewRecordWindow(Session& session, PersonnelDatabase& database, QWidget* parent);
  ~NewRecordWindow() override;

  // Offers the stored departments as choices, keeping what the department box shows.
  void FillDepartmentChoices();

 signals:
  // The operator chose to go on after a save; the form is empty again.
  void continuedAfterSave(bool logEntryWritten);

 protected:
  // Enter in a single-line box moves on to the next input and Escape does nothing: a key
  // must neither pick a file nor throw the typed form away.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void InitNewRecordWindow();
  void PickHeadPhoto();
  void PickIdFrontPhoto();
  void PickIdBackPhoto();
  void ResetNewRecordForm();
  void SaveNewRecord();

  Session& session_;
  PersonnelDatabase& database_;
  std::unique_ptr<Ui::NewRecordWindow> ui_;
};
