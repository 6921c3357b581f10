#include "recycle/RecycleBinWindow.h"

#include <array>

#include "archive/ListColumns.h"
#include "archive/PersonnelDatabase.h"
#include "archive/RecordForm.h"
#include "archive/RecordId.h"
#include "archive/TextTableModel.h"
#include "recycle/RecycledRecordBoxes.h"
#include "ui_RecycleBinWindow.h"

namespace {

// The cells of PersonnelDatabase::RecycleListRows, in order; 编号 shows, as it names the
// row a purge deletes.
constexpr std::array<ListColumn, 15> kRecycleListColumns = {{
    {"编号", 50},
    {"人事名", 50},
    {"性别", 50},
    {"职位", 50},
    {"所属部门", 80},
    {"身份证", 150},
    {"地址", 200},
    {"入职时间", 100},
    {"文化程度", 60},
    {"婚姻状况", 60},
    {"操作人", 60},
    {"操作IP", 85},
    {"删除操作人", 85},
    {"删除操作IP", 85},
    {"回收时间", 80},
}};

}  // namespace

RecycleBinWindow::RecycleBinWindow(Session& session, PersonnelDatabase& database, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      session_(session),
      database_(database),
      ui_(std::make_unique<Ui::RecycleBinWindow>()),
      recycleModel_(new TextTableModel(ListHeaders(kRecycleListColumns), this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  ui_->setupUi(this);
  // The designed place: uic keeps only the size of a top-level window.
  move(50, 50);
  ShowInList(*ui_->recycleList, *recycleModel_, kRecycleListColumns);
  connect(ui_->recycleList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          &RecycleBinWindow::ShowRecycledRecord);
  connect(ui_->recycleList, &QWidget::customContextMenuRequested, this,
          &RecycleBinWindow::PopupRecycleMenu);
  connect(ui_->按钮1, &QPushButton::clicked, this, &RecycleBinWindow::RefreshRecycleList);
  connect(ui_->refreshRecycleAction, &QAction::triggered, this,
          &RecycleBinWindow::RefreshRecycleList);
  connect(ui_->purgeRecycledAction, &QAction::triggered, this,
          &RecycleBinWindow::PurgeRecycledRecord);
  connect(ui_->emptyRecycleBinAction, &QAction::triggered, this,
          &RecycleBinWindow::EmptyRecycleBin);
  connect(ui_->restoreRecycledAction, &QAction::triggered, this,
          &RecycleBinWindow::RestoreRecycledRecord);
  InitRecycleBinWindow();
}

RecycleBinWindow::~RecycleBinWindow() = default;

void RecycleBinWindow::InitRecycleBinWindow() { RefreshRecycleList(); }

// Leaves the detail area as it is: it goes on showing the record last loaded.
void RecycleBinWindow::RefreshRecycleList() {
  recycleModel_->Refill([this] { return database_.RecycleListRows(); });
  // The refilled list has no current row until the operator chooses one. Without this the
  // view would make its top row current when it next takes the focus, and the detail area
  // and a purge would act on a row nobody chose.
  ui_->recycleList->setCurrentIndex(QModelIndex());
}

void RecycleBinWindow::ForgetReadRecords() {
  selectedRecycledId_.clear();
  shownRecord_.reset();
  ShowFormFields(*this, kRecycledRecordBoxes, PersonnelRecord{});
  ui_->编辑框2->clear();
  for (const FormField& photo : kRecycledRecordPhotos) {
    ShowPhotoPreview(*findChild<QLabel*>(QString::fromUtf8(photo.control)), {});
  }
  RefreshRecycleList();
}

void RecycleBinWindow::PopupRecycleMenu(const QPoint& position) {
  ui_->recycleMenu->popup(ui_->recycleList->viewport()->mapToGlobal(position));
}

void RecycleBinWindow::ShowRecycledRecord() {
  const QModelIndex current = ui_->recycleList->currentIndex();
  selectedRecycledId_ = current.isValid() ? recycleModel_->Rows().Cell(current.row(), 0) : "";
  FillRecycledRecordView();
}

// A row that is no longer in the bin loads nothing: the area keeps what it showed.
void RecycleBinWindow::FillRecycledRecordView() {
  const std::optional<int64_t> id = ParseRecordId(selectedRecycledId_);
  std::optional<RecycledRecord> record = id ? database_.FindRecycled(*id) : std::nullopt;
  if (!record) return;
  shownRecord_ = std::move(record);
  ShowFormFields(*this, kRecycledRecordBoxes, shownRecord_->person);
  ui_->编辑框2->setText(QString::fromStdString(shownRecord_->recycleTime));
  // Long values (an ID-card or bank-card number) show from their beginning.
  for (QLineEdit* box : findChildren<QLineEdit*>()) box->home(false);
  for (const FormField& photo : kRecycledRecordPhotos) {
    ShowPhotoPreview(*findChild<QLabel*>(QString::fromUtf8(photo.control)),
                     QString::fromStdString(shownRecord_->person[photo.column]));
  }
}
