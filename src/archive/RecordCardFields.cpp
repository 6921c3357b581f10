/*
 * Defines the tables that tie the record card's controls, by object name, to person columns, and a
 * function that shows a person on the card. ShowOnRecordCard fills the edit boxes through
 * ShowFormFields, then sets each label's text straight from its column.
 */
#include "archive/RecordCardFields.h"

#include <QLabel>

using enum PersonColumn;

// Lists 31 controls, including the 操作人 and IP labels, each paired with the column whose text it
// shows.
const std::array<FormField, 31> kRecordCardFields = {{
    {"cardNameBox", Name},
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
    {"毕业时间标签", GraduationDate},
    {"所学专业标签", Major},
    {"最高学历标签", HighestDegree},
    {"工作能力标签", Abilities},
    {"培训经历标签", TrainingHistory},
    {"备注", Remarks},
    {"操作人", Operator},
    {"IP标签", OperatorIp},
}};

// The index of each entry is the position of its photo, Head first, then the front and back of the
// ID card.
const std::array<FormField, 3> kRecordCardPhotos = {{
    {"cardHeadPhoto", HeadPhotoPath},
    {"cardIdFrontPhoto", IdFrontPhotoPath},
    {"cardIdBackPhoto", IdBackPhotoPath},
}};

void ShowOnRecordCard(QWidget& card, const PersonnelRecord& person) {
  ShowFormFields(card, RecordCardBoxes(), person);
  for (const FormField& field : RecordCardLabels()) {
    // Labels take the stored column text as it is, through setText.
    card.findChild<QLabel*>(QString::fromUtf8(field.control))
        ->setText(QString::fromStdString(person[field.column]));
  }
}
