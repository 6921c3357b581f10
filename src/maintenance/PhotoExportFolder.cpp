/*
 * Shows the browsed folder on the card and keeps it in the session, where photo export reads it.
 */
#include "maintenance/PhotoExportFolder.h"

#include "archive/RecordCard.h"
#include "platform/Dialogs.h"

void ChoosePictureExportFolder(Session& session, RecordCard& card, QWidget& owner) {
  const QString folder = WindowDialogs(owner).BrowseForFolder(QStringLiteral("路径选择"));
  card.ShowPhotoExportFolder(folder);
  session.photoExportFolder = folder.toStdString();
}
