#pragma once

#include <array>
#include <span>

#include "archive/PersonnelRecord.h"
#include "archive/RecordForm.h"

class QWidget;

// The record card's 31 text controls and the column each shows, in the order a fill
// writes them: the 29 edit boxes, then the labels for 操作人 and 操作IP.
inline constexpr int kRecordCardBoxCount = 29;
extern const std::array<FormField, 31> kRecordCardFields;

inline std::span<const FormField> RecordCardBoxes() {
  return std::span(kRecordCardFields).first<kRecordCardBoxCount>();
}
inline std::span<const FormField> RecordCardLabels() {
  return std::span(kRecordCardFields).subspan<kRecordCardBoxCount>();
}

// The card's three pictures and the photo column each shows.
enum class CardPhoto { Head, IdFront, IdBack };
extern const std::array<FormField, 3> kRecordCardPhotos;

// Writes the person's 31 texts into the card, exactly as stored.
void ShowOnRecordCard(QWidget& card, const PersonnelRecord& person);
