#pragma once

#include <QString>
#include <array>
#include <initializer_list>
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

// The 29 columns that describe a person, each with the control that shows it on the
// record forms; a form names only the controls it calls otherwise.
inline constexpr int kDescriptiveFieldCount = 29;
using DescriptiveFields = std::array<FormField, kDescriptiveFieldCount>;

constexpr DescriptiveFields DescriptiveFieldsWith(std::initializer_list<FormField> renamed) {
  using enum PersonColumn;
  DescriptiveFields fields = {{
      {"姓名显示标签", Name},
      {"性别", Sex},
      {"出生", BirthDate},
      {"婚姻", MaritalStatus},
      {"目前居住地标签", Address},
      {"民族标签", Ethnicity},
      {"户籍地标签", Household},
      {"年龄标签", Age},
      {"身份证", IdNumber},
      {"文化", Education},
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
  for (const FormField& control : renamed) {
    for (FormField& field : fields) {
      if (field.column == control.column) field.control = control.control;
    }
  }
  return fields;
}

// The form's inputs are edit boxes, multi-line boxes, an editable combo or labels. A stored
// text is shown with visible stand-ins for its control characters, and an input still
// showing it reads back as the stored text exactly; one the operator changed reads as the
// text it shows (see platform/StoredText.h).
void ReadFormFields(const QWidget& form, std::span<const FormField> fields,
                    PersonnelRecord& person);
void ShowFormFields(QWidget& form, std::span<const FormField> fields,
                    const PersonnelRecord& person);
// Empties every input; a combo keeps its items.
void ClearFormFields(QWidget& form, std::span<const FormField> fields);

// Limits each multi-line box among `fields` to what its column holds, so that neither a
// long paste nor typing gives the form a text that its save would refuse.
void LimitMultiLineBoxes(QWidget& form, std::span<const FormField> fields);

// Shows the picture stored in `path`, or nothing when it cannot be read as one.
void ShowPhotoPreview(QLabel& preview, const QString& path);

// Asks for a picture file (`filter` as Dialogs takes it). A choice goes into `pathBox`
// and is shown in `preview`; a cancel keeps both as they were.
void PickPhoto(QLineEdit& pathBox, QLabel& preview, const QString& filter);
