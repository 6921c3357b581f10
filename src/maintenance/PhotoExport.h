#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/Session.h"

// The photo export of the record card ("完成导出" of its group "高级"): copies the photos
// the card shows into the folder the operator chose last, named after the person.

// The card's three places (head, ID-card front, back) in this order: the photo file
// each shows, or nothing where it shows no picture.
using ShownPhotoFiles = std::array<std::optional<std::string>, 3>;

// Writes "<name>1.jpg", "<name>2.jpg" and "<name>3.jpg" into `session.photoExportFolder`
// (relative to the program folder), each a byte copy of the photo file of that place.
// Nothing is written without a chosen folder, and no file for a place without a picture.
// Nothing is reported to the operator.
void ExportRecordPhotos(const Session& session, const std::string& personName,
                        const ShownPhotoFiles& photos);
