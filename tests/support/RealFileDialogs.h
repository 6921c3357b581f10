#pragma once

// The program's real file dialogs, as the operator sees them: installed for a test's
// duration with Qt's Chinese texts, and read while one is open.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <map>

#include "platform/Dialogs.h"

// Installs QtDialogs and Qt's Chinese texts, as the program starts with them, for its
// lifetime; then puts back the dialogs and the default locale it found.
class RealFileDialogs {
 public:
  RealFileDialogs();
  ~RealFileDialogs();
  RealFileDialogs(const RealFileDialogs&) = delete;
  RealFileDialogs& operator=(const RealFileDialogs&) = delete;

 private:
  QtDialogs real_;
  Dialogs& previous_;
  QLocale previousLocale_;
};

// What a file dialog showed, in its detail view over one folder.
struct FileDialogTexts {
  bool seen = false;
  QString title;
  QStringList labels;    // the visible captions, top to bottom
  QStringList buttons;   // the visible push buttons, sorted
  QStringList toolTips;  // of the visible tool buttons
  QStringList columns;   // the list's column captions
  // By name: size, type, date modified, as the list shows them.
  std::map<QString, QStringList> rows;
};

// Arranges that the next file dialog to open is turned to `folder` and its detail view,
// read into `texts` once the list holds every entry of `folder`, and cancelled.
void ReadNextFileDialog(const std::filesystem::path& folder, FileDialogTexts& texts);

// Makes `folder` as a file dialog is tested over: "名单.txt" of 16 bytes, "照片.jpg" of
// 3,000 bytes and the empty folder "旧照片", all last changed on 5 March 2023 at 14:07
// local time.
void MakeBrowsedFolder(const std::filesystem::path& folder);
