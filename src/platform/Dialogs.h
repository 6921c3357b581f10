#pragma once

#include <QString>

class QWidget;

// Message boxes and file dialogs. The program calls them through Dialogs::Current(), so
// tests can install scripted dialogs that answer from a queue and record every box.
class Dialogs {
 public:
  // Style flags of a message box: an icon plus, with kYesNo, the buttons Yes and No.
  static constexpr int kPlain = 0;
  static constexpr int kYesNo = 4;
  static constexpr int kErrorIcon = 16;
  static constexpr int kQuestionIcon = 32;
  static constexpr int kWarningIcon = 48;
  static constexpr int kInformationIcon = 64;

  // What a box answers.
  static constexpr int kAnswerOk = 1;
  static constexpr int kAnswerYes = 5;
  static constexpr int kAnswerNo = 6;

  virtual ~Dialogs() = default;

  virtual int ShowMessageBox(const QString& text, int flags) = 0;
  // `filter` is pairs of description and pattern separated by "|", or empty for any
  // file. Returns the chosen file, or empty text when the operator cancelled.
  virtual QString ShowOpenFileDialog(const QString& filter) = 0;
  // Returns the chosen folder, or empty text when the operator cancelled.
  virtual QString BrowseForFolder() = 0;

  static Dialogs& Current();
  // Installs the dialogs the program uses from now on; nullptr restores the real ones.
  static void Install(Dialogs* dialogs);
};

// The real dialogs, shown over the active window.
class QtDialogs : public Dialogs {
 public:
  int ShowMessageBox(const QString& text, int flags) override;
  QString ShowOpenFileDialog(const QString& filter) override;
  QString BrowseForFolder() override;
};

// Converts a "description|pattern|description|pattern" filter to Qt's name filter form
// "description (pattern);;description (pattern)".
QString ToQtNameFilter(const QString& filter);
