#include "archive/NewRecordWindow.h"

#include <array>

#include "archive/MainWindow.h"
#include "archive/PhotoCopies.h"
#include "archive/RecordForm.h"
#include "platform/Dialogs.h"
#include "platform/Gbk.h"
#include "ui_NewRecordWindow.h"

namespace {

using enum PersonColumn;

constexpr std::array<FormField, 29> kNewRecordFields = {{
    {"姓名显示标签", Name},
    {"性别标签", Sex},
    {"出生年月标签", BirthDate},
    {"婚姻状况标签", MaritalStatus},
    {"目前居住地标签", Address},
    {"民族标签", Ethnicity},
    {"户籍地标签", Household},
    {"年龄标签", Age},
    {"身份证标签", IdNumber},
    {"文化程度标签", Education},
    {"语言标签", Languages},
    {"职位标签", Position},
    {"入职时间标签", EntryDate},
    {"岗位", Department},
    {"食宿", BoardLodging},
    {"承诺月薪标签", PromisedSalary},
    {"联系电话标签", Telephone},
    {"联系人标签", ContactPerson},
    {"银行卡号标签", BankCardNumber},
    {"银行名称标签", BankName},
    {"收款人标签", Payee},
    {"工作经历标签", WorkHistory},
    {"毕业院校标签", School},
    {"所学专业标签", Major},
    {"最高学历标签", HighestDegree},
    {"毕业时间标签", GraduationDate},
    {"培训经历标签", TrainingHistory},
    {"工作能力标签", Abilities},
    {"备注", Remarks},
}};

// The shortest ID-card number accepted, in GBK bytes.
constexpr int kMinimumIdNumberBytes = 18;

}  // namespace

NewRecordWindow::NewRecordWindow(MainWindow& main)
    : QDialog(&main), main_(main), ui_(std::make_unique<Ui::NewRecordWindow>()) {
  ui_->setupUi(this);
  move(50, 50);
  connect(ui_->按钮1, &QPushButton::clicked, this, &NewRecordWindow::SaveNewRecord);
  connect(ui_->按钮2, &QPushButton::clicked, this, &NewRecordWindow::ResetNewRecordForm);
  connect(ui_->按钮5, &QPushButton::clicked, this, &NewRecordWindow::PickHeadPhoto);
  connect(ui_->按钮4, &QPushButton::clicked, this, &NewRecordWindow::PickIdFrontPhoto);
  connect(ui_->按钮6, &QPushButton::clicked, this, &NewRecordWindow::PickIdBackPhoto);
  InitNewRecordWindow();
}

NewRecordWindow::~NewRecordWindow() = default;

void NewRecordWindow::InitNewRecordWindow() { FillDepartmentChoices(); }

void NewRecordWindow::FillDepartmentChoices() {
  for (const std::string& department : main_.Database().DepartmentNames()) {
    ui_->岗位->addItem(QString::fromStdString(department));
  }
  // The form opens empty: no department is chosen until the operator picks or types one.
  ui_->岗位->setCurrentIndex(-1);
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
  Dialogs& dialogs = Dialogs::Current();
  // Checked before anything is copied, so a refused save leaves no file in Image/.
  if (TextByteLength(ui_->身份证标签->text().toStdString()) < kMinimumIdNumberBytes) {
    dialogs.ShowMessageBox(QStringLiteral("身份证长度不正确"), Dialogs::kErrorIcon);
    return;
  }

  const Session& session = main_.CurrentSession();
  PersonnelDatabase& database = main_.Database();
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

  bool logged = false;
  if (database.InsertPerson(person)) {
    dialogs.ShowMessageBox(QStringLiteral("操作成功"), Dialogs::kPlain);
    logged = database.AddLogEntry(
        {LogKind::kRecordAdded, person[Operator], person[OperatorIp], name, session.sessionTime});
  } else {
    // No row names the copies just made: they would only be left behind.
    copies.DeleteUnnamed(
        {person[HeadPhotoPath], person[IdFrontPhotoPath], person[IdBackPhotoPath]});
    dialogs.ShowMessageBox(QStringLiteral("操作失败"), Dialogs::kPlain);
  }

  if (dialogs.ShowMessageBox(QStringLiteral("是否继续录入？"),
                             Dialogs::kYesNo | Dialogs::kQuestionIcon) != Dialogs::kAnswerYes) {
    accept();
    return;
  }
  ResetNewRecordForm();
  main_.RefillPersonList();
  if (logged) {
    main_.RefillOperationLogList();
    main_.RefillPersonList();
    main_.FillRecordCard();
  } else {
    main_.RefillPersonList();
  }
}
