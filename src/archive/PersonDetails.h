#pragma once

#include <array>
#include <string>

#include "archive/PersonnelRecord.h"

// The person list shows 编号 and then a person's first nine columns (人事名 to 操作IP) in
// table order; the 25 columns after them (文化程度 to 身份证反面) are the details that only
// the record itself holds.
inline constexpr int kListedPersonColumnCount = 9;
inline constexpr int kPersonDetailCount = kPersonColumnCount - kListedPersonColumnCount;
static_assert(static_cast<int>(PersonColumn::Education) == kListedPersonColumnCount);

using PersonDetails = std::array<std::string, kPersonDetailCount>;
