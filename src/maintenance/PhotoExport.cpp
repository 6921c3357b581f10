#include "maintenance/PhotoExport.h"

#include <QLabel>
#include <QLineEdit>

#include "archive/RecordCardFields.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"

namespace {

QLineEdit* FolderBox(QWidget& recordCard) {
  return recordCard.findChild<QLineEdit*>(QStringLiteral("编辑框16"));
}

bool ShowsPicture(const QWidget& recordCard, const char* picture) {
  const auto* box = recordCard.findChild<QLabel*>(QString::fromUtf8(picture));
  return box && !box->pixmap().isNull();
}

}  // namespace

void ChoosePictureExportFolder(Session& session, QWidget& recordCard) {
  const QString folder = Dialogs::Current().BrowseForFolder(QStringLiteral("路径选择"));
  if (QLineEdit* box = FolderBox(recordCard)) box->setText(folder);
  session.photoExportFolder = folder.toStdString();
}

void ExportRecordPhotos(const Session& session, const QWidget& recordCard,
                        const std::array<std::string, 3>& cardPhotoPaths) {
  if (session.photoExportFolder.empty()) return;
  const auto* nameBox = recordCard.findChild<QLineEdit*>(QStringLiteral("cardNameBox"));
  const std::string name = SafeFileNamePart(nameBox ? nameBox->text().toStdString() : "");
  const std::filesystem::path folder = session.programFolder / session.photoExportFolder;
  for (size_t photo = 0; photo < kRecordCardPhotos.size(); ++photo) {
    if (!ShowsPicture(recordCard, kRecordCardPhotos[photo].control)) continue;
    const std::filesystem::path target = folder / (name + std::to_string(photo + 1) + ".jpg");
    // Nothing is reported to the operator; the reason goes to the log.
    if (!CopyWholeFile(cardPhotoPaths[photo], target)) {
      qWarning("cannot copy %s to %s", cardPhotoPaths[photo].c_str(), target.c_str());
    }
  }
}
