/*
 * Copies each shown photo of the record card into the chosen export folder, one numbered file per
 * place.
 */
#include "maintenance/PhotoExport.h"

#include <QtGlobal>

#include "archive/PhotoCopies.h"
#include "platform/Files.h"

void ExportRecordPhotos(const Session& session, const std::string& personName,
                        const ShownPhotoFiles& photos) {
  if (session.photoExportFolder.empty()) return;
  const std::string name = SafeFileNamePart(personName);
  // An absolute chosen folder replaces the program folder here, as std::filesystem's / does.
  const std::filesystem::path folder = session.programFolder / session.photoExportFolder;
  for (size_t place = 0; place < photos.size(); ++place) {
    if (!photos[place]) continue;
    // Numbers start at 1, so place 2 (the back) becomes "<name>3.jpg"; a skipped place leaves its
    // number unused.
    const std::filesystem::path target = folder / (name + std::to_string(place + 1) + ".jpg");
    // Nothing is reported to the operator; the reason goes to the log.
    if (!CopyWholeFile(*photos[place], target, kPhotoFileByteLimit)) {
      qWarning("cannot copy %s to %s", photos[place]->c_str(), target.c_str());
    }
  }
}
