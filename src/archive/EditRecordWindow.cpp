#include "archive/EditRecordWindow.h"

#include <array>

#include "app/Session.h"
#include "archive/ListColumns.h"
#include "archive/LogEntries.h"
#include "archive/PersonnelDatabase.h"
#include "archive/PhotoCopies.h"
#include "archive/RecordForm.h"
#include "archive/RecordId.h"
#include "archive/TextTableModel.h"
#include "platform/Dialogs.h"
#include "platform/StoredText.h"
#include "ui_EditRecordWindow.h"

namespace {

using enum PersonColumn;

constexpr DescriptiveFields kEditRecordFields = DescriptiveFieldsWith({});

// The path boxes hold what the save writes into the three photo columns.
constexpr std::array<FormField, 3> kEditPhotoPaths = {{
    {"编辑框1", HeadPhotoPath},
    {"编辑框7", IdFrontPhotoPath},
    {"编辑框2", IdBackPhotoPath},
}};

const QString kPictureFilter = QStringLiteral("JPG图片(*.JPG)|*.JPG|BMP图片(*.BMP)|*.BMP");

// 编号 shows here, unlike in the main window's list: it is what a row loads.
constexpr std::array<ListColumn, 7> kRecordListColumns = {{
    {"编号", 50},
    {"姓名", 50},
    {"性别", 50},
    {"职位", 50},
    {"所属部门", 60},
    {"身份证", 150},
    {"地址", 200},
}};

}  // namespace

EditRecordWindow::EditRecordWindow(Session& session, PersonnelDatabase& database, QWidget* parent)
    : QWidget(parent, Qt::Window),
      session_(session),
      database_(database),
      ui_(std::make_unique<Ui::EditRecordWindow>()),
      recordListModel_(new TextTableModel(ListHeaders(kRecordListColumns), this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  ui_->setupUi(this);
  LimitMultiLineBoxes(*this, kEditRecordFields);
  ShowInList(*ui_->超级列表框1, *recordListModel_, kRecordListColumns);
  connect(ui_->超级列表框1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &EditRecordWindow::LoadRecordForEdit);
  connect(ui_->按钮2, &QPushButton::clicked, this, &EditRecordWindow::PickEditHeadPhoto);
  connect(ui_->按钮5, &QPushButton::clicked, this, &EditRecordWindow::PickEditIdFrontPhoto);
  connect(ui_->按钮4, &QPushButton::clicked, this, &EditRecordWindow::PickEditIdBackPhoto);
  connect(ui_->按钮1, &QPushButton::clicked, this, &EditRecordWindow::SaveRecordEdit);
  InitEditRecordWindow();
}

EditRecordWindow::~EditRecordWindow() = default;

void EditRecordWindow::InitEditRecordWindow() { RefreshEditRecordList(); }

void EditRecordWindow::RefreshEditRecordList() {
  recordListModel_->Refill([this] { return database_.PersonListRows(); });
}

void EditRecordWindow::LoadRecordForEdit() {
  const QModelIndex current = ui_->超级列表框1->currentIndex();
  if (!current.isValid()) return;
  const std::optional<int64_t> id = ParseRecordId(recordListModel_->Rows().Cell(current.row(), 0));
  const std::optional<PersonnelRecord> person = id ? database_.FindPerson(*id) : std::nullopt;
  // A row removed elsewhere since the list was filled loads nothing.
  if (!person) return;

  editRecord_ = person;
  ShowFormFields(*this, kEditRecordFields, *person);
  // The path boxes take the stored paths, so a save without new picks keeps the photos
  // and a pick made for another person does not carry over.
  ShowFormFields(*this, kEditPhotoPaths, *person);
  ShowPhotoPreview(*ui_->图片框1, StoredTextOf(*ui_->编辑框1));
  ShowPhotoPreview(*ui_->图片框2, StoredTextOf(*ui_->编辑框7));
  ShowPhotoPreview(*ui_->图片框3, StoredTextOf(*ui_->编辑框2));
}

void EditRecordWindow::ForgetChosenRecord() {
  editRecord_.reset();
  const PersonnelRecord nobody;
  ShowFormFields(*this, kEditRecordFields, nobody);
  ShowFormFields(*this, kEditPhotoPaths, nobody);
  for (QLabel* preview : {ui_->图片框1, ui_->图片框2, ui_->图片框3}) ShowPhotoPreview(*preview, {});
  RefreshEditRecordList();
}

void EditRecordWindow::PickEditHeadPhoto() {
  PickPhoto(*ui_->编辑框1, *ui_->图片框1, kPictureFilter);
}

void EditRecordWindow::PickEditIdFrontPhoto() {
  PickPhoto(*ui_->编辑框7, *ui_->图片框2, kPictureFilter);
}

void EditRecordWindow::PickEditIdBackPhoto() {
  PickPhoto(*ui_->编辑框2, *ui_->图片框3, kPictureFilter);
}

void EditRecordWindow::SaveRecordEdit() {
  const WindowDialogs dialogs(*this);
  PersonnelDatabase& database = database_;
  PersonnelRecord edited;
  ReadFormFields(*this, kEditRecordFields, edited);
  ReadFormFields(*this, kEditPhotoPaths, edited);
  const Session& session = session_;
  // A record removed or changed elsewhere since it was loaded is not overwritten: that is
  // a failed save, not a success. The entry is written with the change, or neither is.
  if (!editRecord_ || !database.UpdatePerson(*editRecord_, edited,
                                             MakeLogEntry(session, LogKind::kRecordModified,
                                                          edited[Name], LoggedIp::AskedNow))) {
    dialogs.ShowMessageBox(QStringLiteral("操作失败,请选择档案，错误代码017"), BoxStyle::ErrorIcon);
    return;
  }
  // What the record named before this save decides which copies may go afterwards.
  const PersonnelRecord before = *editRecord_;
  // The row now holds the form, with its own operator and address: the next save of this
  // form compares with that.
  edited.id = before.id;
  edited[Operator] = before[Operator];
  edited[OperatorIp] = before[OperatorIp];
  editRecord_ = edited;

  PhotoCopies(database, session.programFolder)
      .DeleteUnnamed({before[HeadPhotoPath], before[IdFrontPhotoPath], before[IdBackPhotoPath]});
  dialogs.ShowMessageBox(QStringLiteral("操作成功"), BoxStyle::InformationIcon);
  RefreshEditRecordList();
  emit recordSaved();
}
