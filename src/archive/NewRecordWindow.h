#pragma once

#include <QDialog>
#include <memory>

class MainWindow;

namespace Ui {
class NewRecordWindow;
}

// The form in which the operator enters one new person: the text inputs, the department
// and three pictures, which a save copies into Image/ before it inserts the record.
// Opened modally over the main window.
class NewRecordWindow : public QDialog {
  Q_OBJECT

 public:
  explicit NewRecordWindow(MainWindow& main);
  ~NewRecordWindow() override;

 private:
  void InitNewRecordWindow();
  void FillDepartmentChoices();
  void PickHeadPhoto();
  void PickIdFrontPhoto();
  void PickIdBackPhoto();
  void ResetNewRecordForm();
  void SaveNewRecord();

  MainWindow& main_;
  std::unique_ptr<Ui::NewRecordWindow> ui_;
};
