#pragma once

#include <QObject>
#include <QSize>
#include <cstdint>
#include <optional>
#include <string>

#include "archive/PersonnelDatabase.h"
#include "archive/PersonnelRecord.h"
#include "archive/RecordCardFields.h"

namespace Ui {
class MainWindow;
}

class QImage;

// The record card on page "完整模式" of the main window: the 31 texts and the three
// photos of one person, and the photo-export group "高级" at the foot of its pictures.
// Its controls stand in the main window's layout; this is what the rest of the program
// reads of them and asks of them, so that nobody outside looks them up by name.
class RecordCard : public QObject {
  Q_OBJECT

 public:
  // The person the card was last filled from, as read then.
  struct ShownRecord {
    int64_t recordId;
    PersonnelRecord person;
  };

  // `ui` is the main window's layout, already set up; the card lives as long as it.
  RecordCard(Ui::MainWindow& ui, PersonnelDatabase& database, QObject* parent = nullptr);

  // Shows the person with this 编号 exactly as stored, pictures loaded from the stored
  // paths as they are. With no such person the card keeps what it shows, and false.
  bool Fill(int64_t recordId);
  // Empties every text and picture; the card then shows no record.
  void Clear();

  // The record of the last fill; empty at start and after Clear.
  const std::optional<ShownRecord>& Shown() const { return shown_; }

  // --- the card as it stands, typed changes included ---
  QString PersonName() const;
  // The 29 edit boxes into their columns of `person`.
  void ReadBoxes(PersonnelRecord& person) const;
  // The stored path of the photo in that place; empty while no record is shown.
  const std::string& PhotoPath(CardPhoto photo) const;
  // False where the file could not be read as a picture (or there is none).
  bool ShowsPicture(CardPhoto photo) const;
  // The card drawn on a picture of `size`, over its own background; a window that
  // stands over it on the screen does not show.
  QImage Picture(QSize size);

  // --- the photo-export group "高级" ---
  // The folder box "路径地址" shows `folder`.
  void ShowPhotoExportFolder(const QString& folder);

 signals:
  // "选择保存路径" was pressed.
  void photoExportFolderRequested();
  // "完成导出" was pressed.
  void photoExportRequested();

 private:
  Ui::MainWindow& ui_;
  PersonnelDatabase& database_;
  std::optional<ShownRecord> shown_;
};
