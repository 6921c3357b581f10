#pragma once

#include <QString>
#include <span>

#include "archive/PersonnelRecord.h"

class QLabel;
class QLineEdit;
class QWidget;

// One text input of a person's form: the control (by objectName) and the column of
// 全局浏览 it shows and feeds.
struct FormField {
  const char* control;
  PersonColumn column;
};

// The form's inputs are edit boxes, multi-line boxes or an editable combo; each is read
// and written as the text the operator sees, exactly.
void ReadFormFields(const QWidget& form, std::span<const FormField> fields,
                    PersonnelRecord& person);
void ShowFormFields(QWidget& form, std::span<const FormField> fields,
                    const PersonnelRecord& person);
// Empties every input; a combo keeps its items.
void ClearFormFields(QWidget& form, std::span<const FormField> fields);

// Shows the picture stored in `path`, or nothing when it cannot be read as one.
void ShowPhotoPreview(QLabel& preview, const QString& path);

// Asks for a picture file (`filter` as Dialogs takes it). A choice goes into `pathBox`
// and is shown in `preview`; a cancel keeps both as they were.
void PickPhoto(QLineEdit& pathBox, QLabel& preview, const QString& filter);
