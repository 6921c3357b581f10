#pragma once

#include <QString>
#include <deque>
#include <vector>

#include "platform/Dialogs.h"

// Dialogs for tests: installed for its lifetime, it records every message box and answers
// from queues. A box or dialog that the test did not script fails the test.
class ScriptedDialogs : public Dialogs {
 public:
  struct Box {
    QString text;
    int flags;
    bool operator==(const Box&) const = default;
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  // The next message box is expected and answered with `answer`.
  void ExpectBox(int answer = kAnswerOk) { boxAnswers_.push_back(answer); }
  // The next open-file dialog returns `file` (empty: cancelled).
  void ExpectOpenFile(const QString& file) { openFiles_.push_back(file); }
  void ExpectFolder(const QString& folder) { folders_.push_back(folder); }

  const std::vector<Box>& Boxes() const { return boxes_; }
  const std::vector<QString>& OpenFileFilters() const { return filters_; }
  void ClearBoxes() { boxes_.clear(); }

  int ShowMessageBox(const QString& text, int flags) override;
  QString ShowOpenFileDialog(const QString& filter) override;
  QString BrowseForFolder() override;

 private:
  std::deque<int> boxAnswers_;
  std::deque<QString> openFiles_;
  std::deque<QString> folders_;
  std::vector<Box> boxes_;
  std::vector<QString> filters_;
};

// Shows a recorded box readably in assertion messages.
void PrintTo(const ScriptedDialogs::Box& box, std::ostream* out);
