#pragma once

#include <array>
#include <string>

#include "app/Session.h"

class QWidget;

// The photo-export group "高级" of the record card: the operator chooses a folder, then
// copies the three photos the card shows into it, named after the person on the card.

// "选择保存路径": asks for the folder; a cancel leaves none chosen.
void ChoosePictureExportFolder(Session& session, QWidget& recordCard);

// "完成导出": writes "<name>1.jpg", "<name>2.jpg" and "<name>3.jpg" into the folder chosen
// last, each a byte copy of the photo file the card shows in that place (head, ID-card
// front, back), named after the name on the card now. Nothing is written without a
// chosen folder, and no file for a place that shows no picture.
void ExportRecordPhotos(const Session& session, const QWidget& recordCard,
                        const std::array<std::string, 3>& cardPhotoPaths);
