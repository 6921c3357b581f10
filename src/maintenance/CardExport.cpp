#include "maintenance/CardExport.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QWidget>

#include "platform/Files.h"

std::optional<std::string> CardPictureAsJpeg(QWidget& card) {
  QImage picture(kCardPictureWidth, kCardPictureHeight, QImage::Format_RGB32);
  picture.fill(card.palette().window().color());
  card.render(&picture);
  QBuffer bytes;
  bytes.open(QIODevice::WriteOnly);
  QImageWriter writer(&bytes, "JPEG");
  if (!writer.write(picture)) {
    qWarning("cannot encode the record card: %s", qPrintable(writer.errorString()));
    return std::nullopt;
  }
  return bytes.data().toStdString();
}

std::filesystem::path CardExportFile(const std::filesystem::path& programFolder,
                                     const std::string& exportFolder, const QString& personName) {
  const std::filesystem::path folder =
      exportFolder.empty() ? programFolder / "Gdocumentation" : programFolder / exportFolder;
  return folder / (SafeFileNamePart(personName.toStdString()) + ".jpg");
}
