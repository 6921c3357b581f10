/*
 * Reads a form's controls into a PersonnelRecord, and shows records on a form, by looking up each
 * FormField's control by object name and using its column. The same field tables serve reading,
 * showing, clearing and length limits. Photo helpers load a preview from a path with a size limit.
 */
#include "archive/RecordForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

#include "archive/PhotoCopies.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/LimitedTextBox.h"
#include "platform/StoredText.h"

namespace {

QWidget* Control(const QWidget& form, const FormField& field) {
  QWidget* control = form.findChild<QWidget*>(QString::fromUtf8(field.control));
  // Fails in debug builds when a table names a control the form lacks.
  Q_ASSERT_X(control, "RecordForm", field.control);
  return control;
}

}  // namespace

void ReadFormFields(const QWidget& form, std::span<const FormField> fields,
                    PersonnelRecord& person) {
  for (const FormField& field : fields) {
    person[field.column] = StoredTextOf(*Control(form, field)).toStdString();
  }
}

void ShowFormFields(QWidget& form, std::span<const FormField> fields,
                    const PersonnelRecord& person) {
  for (const FormField& field : fields) {
    ShowStoredText(*Control(form, field), QString::fromStdString(person[field.column]));
  }
}

void ClearFormFields(QWidget& form, std::span<const FormField> fields) {
  for (const FormField& field : fields) ShowStoredText(*Control(form, field), QString());
}

void LimitMultiLineBoxes(QWidget& form, std::span<const FormField> fields) {
  for (const FormField& field : fields) {
    // Only LimitedTextBox controls get a limit; for any other control qobject_cast yields null and
    // it is skipped.
    if (auto* box = qobject_cast<LimitedTextBox*>(Control(form, field))) {
      // The most characters the column takes, from kPersonColumns.
      box->SetMaxLength(kPersonColumns[static_cast<int>(field.column)].length);
    }
  }
}

void ShowPhotoPreview(QLabel& preview, const QString& path) {
  QPixmap picture;
  // Reading the bytes first applies kPhotoFileByteLimit. A file that is too large or unreadable
  // yields nullopt, and the preview is cleared.
  const std::optional<std::string> bytes =
      path.isEmpty() ? std::nullopt : ReadWholeFile(path.toStdString(), kPhotoFileByteLimit);
  if (bytes && picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                                    static_cast<uint>(bytes->size()))) {
    preview.setPixmap(picture);
  } else {
    preview.clear();
  }
}

void PickPhoto(QLineEdit& pathBox, QLabel& preview, const QString& filter) {
  const QString chosen = WindowDialogs(pathBox).ShowOpenFileDialog(filter);
  // A cancelled dialog returns empty text, so the box and preview keep their old path and picture.
  if (chosen.isEmpty()) return;
  pathBox.setText(chosen);
  ShowPhotoPreview(preview, pathBox.text());
}
