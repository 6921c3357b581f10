#pragma once

#include <array>

#include "archive/PersonnelRecord.h"
#include "archive/RecordForm.h"

// The recycle bin's detail boxes: each shows one column of the chosen bin row, and a
// restore writes back what they hold, typed corrections included.
inline constexpr std::array<FormField, 31> kRecycledRecordBoxes = {{
    {"人事名_编辑框", PersonColumn::Name},
    {"性别_编辑框", PersonColumn::Sex},
    {"职位_编辑框", PersonColumn::Position},
    {"部门_编辑框", PersonColumn::Department},
    {"身份证_编辑框", PersonColumn::IdNumber},
    {"地址_编辑框", PersonColumn::Address},
    {"编辑框1", PersonColumn::EntryDate},
    {"编辑框7", PersonColumn::Operator},
    {"编辑框8", PersonColumn::OperatorIp},
    {"文化程度_编辑框", PersonColumn::Education},
    {"婚姻_编辑框", PersonColumn::MaritalStatus},
    {"工作能力_编辑框", PersonColumn::Abilities},
    {"联系电话_编辑框", PersonColumn::Telephone},
    {"出生年月_编辑框", PersonColumn::BirthDate},
    {"名族_编辑框", PersonColumn::Ethnicity},
    {"户籍地_编辑框", PersonColumn::Household},
    {"年龄_编辑框", PersonColumn::Age},
    {"语言_编辑框", PersonColumn::Languages},
    {"食宿", PersonColumn::BoardLodging},
    {"承诺月薪_编辑框", PersonColumn::PromisedSalary},
    {"联系人_编辑框", PersonColumn::ContactPerson},
    {"银行卡号_编辑框", PersonColumn::BankCardNumber},
    {"银行名称_编辑框", PersonColumn::BankName},
    {"收款人_编辑框", PersonColumn::Payee},
    {"工作经历_编辑框", PersonColumn::WorkHistory},
    {"毕业院校_编辑框", PersonColumn::School},
    {"所学专业_编辑框", PersonColumn::Major},
    {"最高学历_编辑框", PersonColumn::HighestDegree},
    {"毕业时间_编辑框", PersonColumn::GraduationDate},
    {"编辑框32", PersonColumn::TrainingHistory},
    {"编辑框33", PersonColumn::Remarks},
}};

// The three pictures of the detail area and the photo column each shows.
inline constexpr std::array<FormField, 3> kRecycledRecordPhotos = {{
    {"图片框1", PersonColumn::HeadPhotoPath},
    {"图片框2", PersonColumn::IdFrontPhotoPath},
    {"图片框3", PersonColumn::IdBackPhotoPath},
}};
