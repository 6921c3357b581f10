#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

#include "platform/Dialogs.h"

// Dialogs for tests: installed for its lifetime, it records every message box and answers
// from queues. A box or dialog that the test did not script fails the test. The dialogs
// that were installed before it are put back when it goes.
class ScriptedDialogs : public Dialogs {
 public:
  // A shown box: its text and its style as the number the program's messages are
  // written with (36, 52, ...).
  struct Box {
    Box(QString text, int flags) : text(std::move(text)), flags(flags) {}
    Box(QString text, BoxStyle style) : Box(std::move(text), static_cast<int>(style)) {}
    QString text;
    int flags;
    bool operator==(const Box&) const = default;
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  // The next message box is expected and answered with `answer`; `whenShown`, if given,
  // runs while that box is up, before it is answered: the moment the operator reads it.
  void ExpectBox(BoxAnswer answer = BoxAnswer::Ok, std::function<void()> whenShown = {}) {
    boxAnswers_.push_back({answer, std::move(whenShown)});
  }
  // The next open-file dialog returns `file` (empty: cancelled).
  void ExpectOpenFile(const QString& file) { openFiles_.push_back(file); }
  // The next folder browser returns `folder` (empty: cancelled).
  void ExpectFolder(const QString& folder) { folders_.push_back(folder); }

  const std::vector<Box>& Boxes() const { return boxes_; }
  // The window each box of Boxes() belonged to (null once that window is gone).
  const std::vector<QPointer<QWidget>>& BoxOwners() const { return boxOwners_; }
  // The window each open-file dialog and folder browser belonged to, in order.
  const std::vector<QPointer<QWidget>>& DialogOwners() const { return dialogOwners_; }
  const std::vector<QString>& OpenFileFilters() const { return filters_; }
  const std::vector<QString>& FolderBrowserTitles() const { return folderTitles_; }
  void ClearBoxes() {
    boxes_.clear();
    boxOwners_.clear();
  }

  BoxAnswer ShowMessageBox(QWidget& owner, const QString& text, BoxStyle style) override;
  QString ShowOpenFileDialog(QWidget& owner, const QString& filter) override;
  QString BrowseForFolder(QWidget& owner, const QString& title) override;

 private:
  struct ScriptedBox {
    BoxAnswer answer;
    std::function<void()> whenShown;
  };

  Dialogs* previous_;
  std::deque<ScriptedBox> boxAnswers_;
  std::deque<QString> openFiles_;
  std::deque<QString> folders_;
  std::vector<Box> boxes_;
  std::vector<QPointer<QWidget>> boxOwners_;
  std::vector<QPointer<QWidget>> dialogOwners_;
  std::vector<QString> filters_;
  std::vector<QString> folderTitles_;
};

// Scripted dialogs that also let a test look at the world at the moment a box shows.
class WatchedDialogs : public ScriptedDialogs {
 public:
  std::function<void(const QString& text)> onBox;

  BoxAnswer ShowMessageBox(QWidget& owner, const QString& text, BoxStyle style) override {
    if (onBox) onBox(text);
    return ScriptedDialogs::ShowMessageBox(owner, text, style);
  }
};

// Shows a recorded box readably in assertion messages.
void PrintTo(const ScriptedDialogs::Box& box, std::ostream* out);
