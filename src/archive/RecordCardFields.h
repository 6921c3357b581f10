#pragma once

#include <array>

#include "archive/PersonnelRecord.h"
#include "archive/RecordForm.h"

// The record card's 29 edit boxes, then the two labels for 操作人 and 操作IP.
inline constexpr DescriptiveFields kRecordCardBoxes =
    DescriptiveFieldsWith({{"cardNameBox", PersonColumn::Name}});
inline constexpr std::array<FormField, 2> kRecordCardLabels = {{
    {"操作人", PersonColumn::Operator},
    {"IP标签", PersonColumn::OperatorIp},
}};

// The card's three pictures and the photo column each shows, in this order.
enum class CardPhoto { Head, IdFront, IdBack };
inline constexpr std::array<FormField, 3> kRecordCardPhotos = {{
    {"cardHeadPhoto", PersonColumn::HeadPhotoPath},
    {"cardIdFrontPhoto", PersonColumn::IdFrontPhotoPath},
    {"cardIdBackPhoto", PersonColumn::IdBackPhotoPath},
}};
