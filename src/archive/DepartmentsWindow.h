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

  // The database file was replaced or emptied: the 编号 listed before may name other
  // departments now. The list is read again and no department is shown as chosen.
  void ForgetReadRecords();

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
  // A row of the list: the department as the window read it.
  struct ListedDepartment {
    std::string id;    // 编号
    std::string name;  // 部门名
  };
  void RenameDepartment(const ListedDepartment& department);
  void DeleteDepartment(const ListedDepartment& department);
  // The list's current row; empty texts when no row is current.
  ListedDepartment CurrentDepartment() const;

  const Session& session_;
  PersonnelDatabase& database_;
  std::unique_ptr<Ui::DepartmentsWindow> ui_;
  TextTableModel* departmentModel_;
};
