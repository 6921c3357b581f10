/*
 * Connects the card's controls to the database. Fill reads one person by 编号, shows the person's
 * text through the form-field tables, and keeps the row in shown_. The photo methods then read
 * their paths from shown_ rather than from the widgets. The two export buttons only re-emit their
 * clicks as the card's signals.
 */
#include "archive/RecordCard.h"

#include <QImage>
#include <QLabel>

#include "archive/RecordForm.h"
#include "platform/StoredText.h"
#include "ui_MainWindow.h"

namespace {

// An IdBack value or any out-of-range value reaches the return after the switch.
QLabel& PictureBox(Ui::MainWindow& ui, CardPhoto photo) {
  switch (photo) {
    case CardPhoto::Head:
      return *ui.cardHeadPhoto;
    case CardPhoto::IdFront:
      return *ui.cardIdFrontPhoto;
    case CardPhoto::IdBack:
      break;
  }
  return *ui.cardIdBackPhoto;
}

constexpr CardPhoto kPhotos[] = {CardPhoto::Head, CardPhoto::IdFront, CardPhoto::IdBack};

// Relies on CardPhoto's order matching kRecordCardPhotos: Head 0, IdFront 1, IdBack 2.
PersonColumn PhotoColumn(CardPhoto photo) {
  return kRecordCardPhotos[static_cast<size_t>(photo)].column;
}

}  // namespace

RecordCard::RecordCard(Ui::MainWindow& ui, PersonnelDatabase& database, QObject* parent)
    : QObject(parent), ui_(ui), database_(database) {
  connect(ui_.按钮1, &QAbstractButton::clicked, this, &RecordCard::photoExportFolderRequested);
  connect(ui_.按钮2, &QAbstractButton::clicked, this, &RecordCard::photoExportRequested);
}

bool RecordCard::Fill(int64_t recordId) {
  std::optional<PersonnelRecord> person = database_.FindPerson(recordId);
  // Returns before touching any control, so a missing person leaves the card unchanged.
  if (!person) return false;
  ShowFormFields(*ui_.recordCard, kRecordCardBoxes, *person);
  ShowFormFields(*ui_.recordCard, kRecordCardLabels, *person);
  // Must come before the photo loop, because PhotoPath reads the paths from shown_.
  shown_ = ShownRecord{recordId, std::move(*person)};
  for (CardPhoto photo : kPhotos) {
    ShowPhotoPreview(PictureBox(ui_, photo), QString::fromStdString(PhotoPath(photo)));
  }
  return true;
}

void RecordCard::Clear() {
  ClearFormFields(*ui_.recordCard, kRecordCardBoxes);
  ClearFormFields(*ui_.recordCard, kRecordCardLabels);
  for (CardPhoto photo : kPhotos) PictureBox(ui_, photo).clear();
  shown_.reset();
}

QString RecordCard::PersonName() const { return StoredTextOf(*ui_.cardNameBox); }

void RecordCard::ReadBoxes(PersonnelRecord& person) const {
  ReadFormFields(*ui_.recordCard, kRecordCardBoxes, person);
}

const std::string& RecordCard::PhotoPath(CardPhoto photo) const {
  // A static empty string, so the returned reference stays valid while nothing is shown.
  static const std::string kNone;
  return shown_ ? shown_->person[PhotoColumn(photo)] : kNone;
}

bool RecordCard::ShowsPicture(CardPhoto photo) const {
  return !PictureBox(ui_, photo).pixmap().isNull();
}

QImage RecordCard::Picture(QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  // Filling with the window color first gives areas the card does not paint its own background,
  // not undefined pixels.
  picture.fill(ui_.recordCard->palette().window().color());
  // render draws the widget itself rather than grabbing the screen, so windows above it do not
  // appear.
  ui_.recordCard->render(&picture);
  return picture;
}

void RecordCard::ShowPhotoExportFolder(const QString& folder) { ui_.编辑框16->setText(folder); }
