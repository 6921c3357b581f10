#pragma once

#include <QWidget>
#include <memory>
#include <string>

class PersonnelDatabase;
class TextTableModel;
struct Session;

namespace Ui {
class DepartmentsWindow;
}

// Where the operator keeps the departments: adds one by name, renames one, or deletes
// one that no person belongs to. A person belongs to a department by carrying its name;
// nothing here changes a person.
class DepartmentsWindow : public QWidget {
  Q_OBJECT

 public:
  DepartmentsWindow(const Session& session, PersonnelDatabase& database, QWidget* parent);
  ~DepartmentsWindow() override;

 signals:
  // A department was added, renamed or deleted.
  void departmentsChanged();

 private:
  void InitDepartmentsWindow();
  void ApplyDepartmentPermissions();
  void RefreshDepartmentList();
  void ShowSelectedDepartment();
  void ShowDepartmentHeadCount();
  void EnterNewMode();
  void EnterRenameMode();
  void EnterDeleteMode();
  void SubmitDepartmentChange();
  void AddDepartment();
  void RenameDepartment(const std::string& id);
  void DeleteDepartment(const std::string& id);
  // The 编号 text of the list's current row; empty when no row is current.
  std::string CurrentDepartmentId() const;

  const Session& session_;
  PersonnelDatabase& database_;
  std::unique_ptr<Ui::DepartmentsWindow> ui_;
  TextTableModel* departmentModel_;
};
