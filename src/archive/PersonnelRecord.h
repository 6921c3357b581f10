#pragma once

#include <array>
#include <cstdint>
#include <string>

// The 34 text columns of a person, in the order of table 全局浏览 (编号 aside).
enum class PersonColumn {
  Name,              // 人事名
  Sex,               // 性别
  Position,          // 身份
  Department,        // 所属部门
  IdNumber,          // 身份证
  Address,           // 地址
  EntryDate,         // 被记录时间
  Operator,          // 操作人
  OperatorIp,        // 操作IP
  Education,         // 文化程度
  MaritalStatus,     // 婚姻状况
  Abilities,         // 工作能力
  Telephone,         // 联系电话
  BirthDate,         // 出生年月
  Ethnicity,         // 名族
  Household,         // 户籍地
  Age,               // 年龄
  Languages,         // 语言
  BoardLodging,      // 食宿
  PromisedSalary,    // 承诺月薪
  ContactPerson,     // 联系人
  BankCardNumber,    // 银行卡号
  BankName,          // 银行名称
  Payee,             // 收款人
  WorkHistory,       // 工作经历
  School,            // 毕业院校
  Major,             // 所学专业
  HighestDegree,     // 最高学历
  GraduationDate,    // 毕业时间
  TrainingHistory,   // 培训经历
  Remarks,           // 备注
  HeadPhotoPath,     // 基本头像
  IdFrontPhotoPath,  // 身份证正面
  IdBackPhotoPath,   // 身份证反面
};

inline constexpr int kPersonColumnCount = 34;

struct PersonColumnInfo {
  const char* name;  // the column's name in the database
  int length;        // the most characters it takes
};

// Name and length of each column, indexed by PersonColumn.
extern const std::array<PersonColumnInfo, kPersonColumnCount> kPersonColumns;

inline const char* ColumnName(PersonColumn column) {
  return kPersonColumns[static_cast<int>(column)].name;
}

// One row of 全局浏览.
struct PersonnelRecord {
  int64_t id = 0;  // 编号, given by the database
  std::array<std::string, kPersonColumnCount> values;

  std::string& operator[](PersonColumn column) { return values[static_cast<int>(column)]; }
  const std::string& operator[](PersonColumn column) const {
    return values[static_cast<int>(column)];
  }
};

// One row of 回收站: a person's columns and the time it was recycled.
struct RecycledRecord {
  PersonnelRecord person;
  std::string recycleTime;  // 回收时间
};
