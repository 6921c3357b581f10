/*
 * Keeps the department list of the personnel database. A list model shows each department's 编号 and
 * name, three radio buttons choose new, rename or delete mode, and the single button submits
 * according to whichever is checked. Choosing a row copies its name into 编辑框2 and puts the count
 * of members carrying that name into 编辑框4. A submit reads the current row as the window listed it,
 * calls the database and reports in a message box; on success it refills the list and emits
 * departmentsChanged.
 */
#include "archive/DepartmentsWindow.h"

#include <array>

#include "app/DepartmentPermissionsFile.h"
#include "app/Session.h"
#include "app/SystemSettings.h"
#include "archive/ListColumns.h"
#include "archive/PersonnelDatabase.h"
#include "archive/RecordId.h"
#include "archive/TextTableModel.h"
#include "platform/Dialogs.h"
#include "platform/StoredText.h"
#include "ui_DepartmentsWindow.h"

namespace {

// Column 0 carries the department's 编号, the key of a rename or delete.
constexpr std::array<ListColumn, 2> kDepartmentListColumns = {{
    {"编号", 0},
    {"部门名", 100},
}};

}  // namespace

DepartmentsWindow::DepartmentsWindow(const Session& session, PersonnelDatabase& database,
                                     QWidget* parent)
    : QWidget(parent, Qt::Window),
      session_(session),
      database_(database),
      ui_(std::make_unique<Ui::DepartmentsWindow>()),
      departmentModel_(new TextTableModel(ListHeaders(kDepartmentListColumns), this)) {
  // Closing the window destroys it, and session_ and database_ are held by reference, so both must
  // stay alive while it is open.
  setAttribute(Qt::WA_DeleteOnClose);
  ui_->setupUi(this);
  ShowInList(*ui_->超级列表框1, *departmentModel_, kDepartmentListColumns);
  // The view has a selection model only after ShowInList has set the model, so this connection
  // must come after that call.
  connect(ui_->超级列表框1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &DepartmentsWindow::ShowSelectedDepartment);
  connect(ui_->单选框1, &QRadioButton::clicked, this, &DepartmentsWindow::EnterNewMode);
  connect(ui_->单选框2, &QRadioButton::clicked, this, &DepartmentsWindow::EnterRenameMode);
  connect(ui_->单选框3, &QRadioButton::clicked, this, &DepartmentsWindow::EnterDeleteMode);
  connect(ui_->按钮1, &QPushButton::clicked, this, &DepartmentsWindow::SubmitDepartmentChange);
  InitDepartmentsWindow();
}

DepartmentsWindow::~DepartmentsWindow() = default;

void DepartmentsWindow::InitDepartmentsWindow() {
  RefreshDepartmentList();
  EnterNewMode();
  // The count is taken once, from the rows just refilled, and no add or delete in this window
  // updates 编辑框5 afterwards.
  ui_->编辑框5->setText(QString::number(departmentModel_->rowCount()));
  // When the stored setting reads "假", each mode follows its own permission and the submit button
  // is disabled. Any other value enables the button and leaves the three modes as the form built
  // them.
  if (SystemSettings::DepartmentPermissions(session_.programFolder) == "假") {
    ApplyDepartmentPermissions();
    ui_->按钮1->setEnabled(false);
  } else {
    ui_->按钮1->setEnabled(true);
  }
}

void DepartmentsWindow::ApplyDepartmentPermissions() {
  struct Permission {
    const char* key;
    QRadioButton* mode;
    QString caption;
  };
  const Permission permissions[] = {
      {DepartmentPermissionsFile::kAllowNewDepartment, ui_->单选框1, QStringLiteral("新建")},
      {DepartmentPermissionsFile::kAllowRenameDepartment, ui_->单选框2, QStringLiteral("修改")},
      {DepartmentPermissionsFile::kAllowDeleteDepartment, ui_->单选框3, QStringLiteral("删除")},
  };
  for (const Permission& permission : permissions) {
    // Each permission is looked up by its key in the program folder, so the three modes are
    // allowed or forbidden independently.
    const bool allowed = DepartmentPermissionsFile::Allows(session_.programFolder, permission.key);
    permission.mode->setEnabled(allowed);
    permission.mode->setText(allowed ? permission.caption
                                     : permission.caption + QStringLiteral("(已禁止)"));
    // Only the new mode has an input box of its own to lock, because 编辑框1 holds the name to add.
    if (permission.mode == ui_->单选框1) ui_->编辑框1->setEnabled(allowed);
  }
}

void DepartmentsWindow::RefreshDepartmentList() {
  departmentModel_->Refill([this] { return database_.DepartmentListRows(); });
}

void DepartmentsWindow::ShowSelectedDepartment() {
  const QModelIndex current = ui_->超级列表框1->currentIndex();
  // With no current row, the box is emptied and the member count then runs for an empty name.
  ShowStoredText(*ui_->编辑框2,
                 current.isValid()
                     ? QString::fromStdString(departmentModel_->Rows().Cell(current.row(), 1))
                     : QString());
  ShowDepartmentHeadCount();
}

void DepartmentsWindow::ShowDepartmentHeadCount() {
  // Members are counted by the name in 编辑框2, because a person belongs to a department by carrying
  // its name. A negative result marks a count that failed.
  const int64_t members =
      database_.CountDepartmentMembers(StoredTextOf(*ui_->编辑框2).toStdString());
  // A count that cannot be taken leaves the box as it was.
  if (members >= 0) ui_->编辑框4->setText(QString::number(members));
}

void DepartmentsWindow::EnterNewMode() {
  // Checking the button here lets InitDepartmentsWindow open in new mode without a click.
  ui_->单选框1->setChecked(true);
  ui_->编辑框1->setEnabled(true);
  ui_->编辑框2->setEnabled(false);
}

void DepartmentsWindow::EnterRenameMode() {
  ui_->单选框2->setChecked(true);
  ui_->编辑框1->setEnabled(false);
  ui_->编辑框2->setEnabled(true);
}

void DepartmentsWindow::EnterDeleteMode() {
  // A delete takes only the current row, so no box stays editable. The checked button is left to
  // the click that led here.
  for (QLineEdit* box : {ui_->编辑框1, ui_->编辑框2, ui_->编辑框4, ui_->编辑框5}) {
    box->setEnabled(false);
  }
}

void DepartmentsWindow::ForgetReadRecords() {
  // The refill leaves no row current.
  RefreshDepartmentList();
  ui_->编辑框2->clear();
  ui_->编辑框4->clear();
}

DepartmentsWindow::ListedDepartment DepartmentsWindow::CurrentDepartment() const {
  const QModelIndex current = ui_->超级列表框1->currentIndex();
  if (!current.isValid()) return {};
  const TextTable& rows = departmentModel_->Rows();
  return {rows.Cell(current.row(), 0), rows.Cell(current.row(), 1)};
}

void DepartmentsWindow::SubmitDepartmentChange() {
  // The department is read before the dispatch; the new mode ignores it and takes its name from
  // 编辑框1.
  const ListedDepartment department = CurrentDepartment();
  if (ui_->单选框1->isChecked()) {
    AddDepartment();
  } else if (ui_->单选框2->isChecked()) {
    RenameDepartment(department);
  } else if (ui_->单选框3->isChecked()) {
    DeleteDepartment(department);
  }
}

void DepartmentsWindow::AddDepartment() {
  const WindowDialogs dialogs(*this);
  // On failure the typed name stays in 编辑框1, so it can be submitted again.
  if (!database_.InsertDepartment(ui_->编辑框1->text().toStdString())) {
    dialogs.ShowMessageBox(QStringLiteral("新建失败，错误代码23"), BoxStyle::ErrorIcon);
    return;
  }
  // Either answer goes on the same way.
  dialogs.ShowMessageBox(QStringLiteral("新建成功,是否记录新建？"),
                         BoxStyle::QuestionIcon | BoxStyle::YesNo);
  ui_->编辑框1->clear();
  RefreshDepartmentList();
  emit departmentsChanged();
}

void DepartmentsWindow::RenameDepartment(const ListedDepartment& department) {
  const WindowDialogs dialogs(*this);
  // Without a current row there is nothing to rename: no statement runs. The row is renamed
  // only while it still carries the name listed.
  const std::optional<int64_t> id = ParseRecordId(department.id);
  // Code 24 covers both an unreadable 编号 and the database refusing the rename. The new name comes
  // from 编辑框2 and the old name from the listed row.
  if (!id || !database_.RenameDepartment(*id, department.name,
                                         StoredTextOf(*ui_->编辑框2).toStdString())) {
    dialogs.ShowMessageBox(QStringLiteral("修改失败，错误代码24"), BoxStyle::ErrorIcon);
    return;
  }
  dialogs.ShowMessageBox(QStringLiteral("修改成功,请手动修改该部门成员信息档案下的部门名"),
                         BoxStyle::InformationIcon);
  RefreshDepartmentList();
  emit departmentsChanged();
}

void DepartmentsWindow::DeleteDepartment(const ListedDepartment& department) {
  const WindowDialogs dialogs(*this);
  const std::optional<int64_t> id = ParseRecordId(department.id);
  if (!id) {
    dialogs.ShowMessageBox(QStringLiteral("清除失败，错误代码25"), BoxStyle::ErrorIcon);
    return;
  }
  // The members are counted afresh as the department goes: the box may be stale.
  const PersonnelDatabase::DepartmentDeletion deletion =
      database_.DeleteDepartmentWithoutMembers(*id, department.name);
  // The count is shown even when the delete is refused, so that 编辑框4 holds the number that blocked
  // it.
  if (deletion.members >= 0) ui_->编辑框4->setText(QString::number(deletion.members));
  switch (deletion.outcome) {
    case PersonnelDatabase::DepartmentDeletion::Outcome::HasMembers:
      dialogs.ShowMessageBox(QStringLiteral("该部门有成员，不能删除与更改"),
                             BoxStyle::InformationIcon);
      return;
    case PersonnelDatabase::DepartmentDeletion::Outcome::Failed:
      dialogs.ShowMessageBox(QStringLiteral("清除失败，错误代码25"), BoxStyle::ErrorIcon);
      return;
    // Only a completed delete refills the list. The two refusals leave the rows as they were read.
    case PersonnelDatabase::DepartmentDeletion::Outcome::Deleted:
      dialogs.ShowMessageBox(QStringLiteral("清除成功"), BoxStyle::InformationIcon);
      RefreshDepartmentList();
      emit departmentsChanged();
      return;
  }
}
