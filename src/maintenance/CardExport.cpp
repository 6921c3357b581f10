/*
 * Encodes the record card's picture as JPEG through an in-memory buffer, and builds the path that
 * a card export is written to.
 */
#include "maintenance/CardExport.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include "archive/RecordCard.h"
#include "platform/Files.h"

std::optional<std::string> CardPictureAsJpeg(RecordCard& card) {
  const QImage picture = card.Picture(QSize(kCardPictureWidth, kCardPictureHeight));
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QImageWriter writer(&bytes, "JPEG");
  // A failed encode is logged with the writer's reason and gives no bytes.
  if (!writer.write(picture)) {
    qWarning("cannot encode the record card: %s", qPrintable(writer.errorString()));
    return std::nullopt;
  }
  return bytes.data().toStdString();
}

std::filesystem::path CardExportFile(const std::filesystem::path& programFolder,
                                     const std::string& exportFolder, const QString& personName) {
  // An empty export folder falls back to Gdocumentation, and an absolute one replaces
  // programFolder under operator/.
  const std::filesystem::path folder =
      exportFolder.empty() ? programFolder / "Gdocumentation" : programFolder / exportFolder;
  return folder / (SafeFileNamePart(personName.toStdString()) + ".jpg");
}
