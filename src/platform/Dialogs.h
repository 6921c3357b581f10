#pragma once

#include <QString>

class QWidget;

// The style of a message box, combined with |: at most one button set and one icon. The
// values are the Windows message-box styles the program's messages are written with
// (36 = question with Yes and No, 52 = warning with Yes and No).
enum class BoxStyle : int {
  Plain = 0,
  YesNo = 4,
  ErrorIcon = 16,
  QuestionIcon = 32,
  WarningIcon = 48,
  InformationIcon = 64,
};

constexpr BoxStyle operator|(BoxStyle a, BoxStyle b) {
  return static_cast<BoxStyle>(static_cast<int>(a) | static_cast<int>(b));
}

constexpr bool HasButtons(BoxStyle style, BoxStyle buttons) {
  return (static_cast<int>(style) & 0x0f) == static_cast<int>(buttons);
}

constexpr BoxStyle IconOf(BoxStyle style) {
  return static_cast<BoxStyle>(static_cast<int>(style) & 0x70);
}

// What a box answers; Yes is 5, as the program compares it.
enum class BoxAnswer : int { Ok = 1, Yes = 5, No = 6 };

// Message boxes, file dialogs and the folder browser. The program calls them through
// WindowDialogs, which reaches Dialogs::Current(), so tests can install scripted dialogs
// that answer from a queue and record every box.
//
// Each belongs to `owner`, the window whose command shows it: it opens over that window,
// and that window is the active one again when it closes. (Whatever window happens to be
// active is no owner: right after one box closes none is, and the next box would open
// alone and hand the activation to some other window.)
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  virtual BoxAnswer ShowMessageBox(QWidget& owner, const QString& text, BoxStyle style) = 0;
  // `filter` is pairs of description and pattern separated by "|", or empty for any
  // file. Returns the chosen file, or empty text when the operator cancelled.
  virtual QString ShowOpenFileDialog(QWidget& owner, const QString& filter) = 0;
  // Returns the chosen folder, or empty text when the operator cancelled.
  virtual QString BrowseForFolder(QWidget& owner, const QString& title) = 0;

  static Dialogs& Current();
  // Installs the dialogs the program uses from now on; nullptr restores the real ones.
  static void Install(Dialogs* dialogs);
};

// The real dialogs, shown over their owner's window.
class QtDialogs : public Dialogs {
 public:
  BoxAnswer ShowMessageBox(QWidget& owner, const QString& text, BoxStyle style) override;
  QString ShowOpenFileDialog(QWidget& owner, const QString& filter) override;
  QString BrowseForFolder(QWidget& owner, const QString& title) override;
};

// The boxes and dialogs of one window's commands: `owner` is that window or any control
// on it.
class WindowDialogs {
 public:
  explicit WindowDialogs(const QWidget& owner);

  BoxAnswer ShowMessageBox(const QString& text, BoxStyle style) const {
    return Dialogs::Current().ShowMessageBox(window_, text, style);
  }
  QString ShowOpenFileDialog(const QString& filter) const {
    return Dialogs::Current().ShowOpenFileDialog(window_, filter);
  }
  QString BrowseForFolder(const QString& title) const {
    return Dialogs::Current().BrowseForFolder(window_, title);
  }

 private:
  QWidget& window_;
};

// Converts a "description|pattern|description|pattern" filter to Qt's name filter form
// "description (pattern);;description (pattern)".
QString ToQtNameFilter(const QString& filter);
