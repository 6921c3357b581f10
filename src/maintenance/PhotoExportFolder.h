#pragma once

#include "app/Session.h"

class QWidget;
class RecordCard;

// "选择保存路径" of the record card's photo-export group: asks for the folder with the
// folder browser, over `owner`, and shows it in the group's box; a cancel leaves none
// chosen.
void ChoosePictureExportFolder(Session& session, RecordCard& card, QWidget& owner);
