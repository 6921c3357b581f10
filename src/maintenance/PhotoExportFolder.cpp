#include "maintenance/PhotoExportFolder.h"

#include "archive/RecordCard.h"
#include "platform/Dialogs.h"

void ChoosePictureExportFolder(Session& session, RecordCard& card) {
  const QString folder = Dialogs::Current().BrowseForFolder(QStringLiteral("路径选择"));
  card.ShowPhotoExportFolder(folder);
  session.photoExportFolder = folder.toStdString();
}
