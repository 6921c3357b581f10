#include "archive/NewRecordWindow.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "app/Session.h"
#include "archive/LogEntries.h"
#include "archive/PersonnelDatabase.h"
#include "archive/PhotoCopies.h"
#include "archive/RecordForm.h"
#include "platform/Dialogs.h"
#include "platform/Gbk.h"
#include "platform/StoredText.h"
#include "ui_NewRecordWindow.h"

namespace {

using enum PersonColumn;

constexpr DescriptiveFields kNewRecordFields = DescriptiveFieldsWith({
    {"性别标签", Sex},
    {"出生年月标签", BirthDate},
    {"婚姻状况标签", MaritalStatus},
    {"身份证标签", IdNumber},
    {"文化程度标签", Education},
});

// The shortest ID-card number accepted, in GBK bytes.
constexpr int kMinimumIdNumberBytes = 18;

}  // namespace

NewRecordWindow::NewRecordWindow(Session& session, PersonnelDatabase& database, QWidget* parent)
    : QDialog(parent),
      session_(session),
      database_(database),
      ui_(std::make_unique<Ui::NewRecordWindow>()) {
  ui_->setupUi(this);
  LimitMultiLineBoxes(*this, kNewRecordFields);
  move(50, 50);
  // No button is the form's default: Enter would press it from any box.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(false);
  connect(ui_->按钮1, &QPushButton::clicked, this, &NewRecordWindow::SaveNewRecord);
  connect(ui_->按钮2, &QPushButton::clicked, this, &NewRecordWindow::ResetNewRecordForm);
  connect(ui_->按钮5, &QPushButton::clicked, this, &NewRecordWindow::PickHeadPhoto);
  connect(ui_->按钮4, &QPushButton::clicked, this, &NewRecordWindow::PickIdFrontPhoto);
  connect(ui_->按钮6, &QPushButton::clicked, this, &NewRecordWindow::PickIdBackPhoto);
  InitNewRecordWindow();
}

NewRecordWindow::~NewRecordWindow() = default;

void NewRecordWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      QWidget* box = focusWidget();
      if (qobject_cast<QLineEdit*>(box) || qobject_cast<QComboBox*>(box)) focusNextChild();
      return;
    }
    case Qt::Key_Escape:
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void NewRecordWindow::InitNewRecordWindow() { FillDepartmentChoices(); }

void NewRecordWindow::FillDepartmentChoices() {
  QComboBox& departments = *ui_->岗位;
  // The form opens empty, and a refresh keeps what the operator picked or typed.
  const QString shown = departments.currentText();
  departments.clear();
  for (const std::string& department : database_.DepartmentNames()) {
    AddStoredItem(departments, QString::fromStdString(department));
  }
  departments.setCurrentIndex(-1);
  departments.setEditText(shown);
}

void NewRecordWindow::PickHeadPhoto() { PickPhoto(*ui_->编辑框7, *ui_->图片框1, QString()); }

void NewRecordWindow::PickIdFrontPhoto() { PickPhoto(*ui_->编辑框2, *ui_->图片框2, QString()); }

void NewRecordWindow::PickIdBackPhoto() { PickPhoto(*ui_->编辑框9, *ui_->图片框3, QString()); }

void NewRecordWindow::ResetNewRecordForm() {
  ClearFormFields(*this, kNewRecordFields);
  ui_->图片框3->clear();
  ui_->图片框2->clear();
  ui_->图片框1->clear();
  ui_->编辑框9->clear();
  ui_->编辑框7->clear();
  ui_->编辑框2->clear();
}

void NewRecordWindow::SaveNewRecord() {
  const WindowDialogs dialogs(*this);
  // Checked before anything is copied, so a refused save leaves no file in Image/.
  if (TextByteLength(ui_->身份证标签->text().toStdString()) < kMinimumIdNumberBytes) {
    dialogs.ShowMessageBox(QStringLiteral("身份证长度不正确"), BoxStyle::ErrorIcon);
    return;
  }

  const Session& session = session_;
  PersonnelDatabase& database = database_;
  PersonnelRecord person;
  ReadFormFields(*this, kNewRecordFields, person);
  person[Operator] = session.SignedInUser();
  person[OperatorIp] = session.localIp;

  PhotoCopies copies(database, session.programFolder);
  const std::string& name = person[Name];
  person[HeadPhotoPath] =
      copies.MakeCopy(name, PhotoKind::Head, ui_->编辑框7->text().toStdString());
  person[IdFrontPhotoPath] =
      copies.MakeCopy(name, PhotoKind::IdFront, ui_->编辑框2->text().toStdString());
  person[IdBackPhotoPath] =
      copies.MakeCopy(name, PhotoKind::IdBack, ui_->编辑框9->text().toStdString());

  // The entry goes in with the record, before the operator hears of it, signed like the
  // record itself: by the operator, with the address of the login.
  const bool saved = database.InsertPerson(
      person, MakeLogEntry(session, LogKind::kRecordAdded, name, LoggedIp::TakenAtLogin));
  if (saved) {
    dialogs.ShowMessageBox(QStringLiteral("操作成功"), BoxStyle::Plain);
  } else {
    // No row names the copies just made: they would only be left behind.
    copies.DeleteUnnamed(
        {person[HeadPhotoPath], person[IdFrontPhotoPath], person[IdBackPhotoPath]});
    dialogs.ShowMessageBox(QStringLiteral("操作失败"), BoxStyle::Plain);
  }

  if (dialogs.ShowMessageBox(QStringLiteral("是否继续录入？"),
                             BoxStyle::YesNo | BoxStyle::QuestionIcon) != BoxAnswer::Yes) {
    accept();
    return;
  }
  ResetNewRecordForm();
  emit continuedAfterSave(saved);
}
