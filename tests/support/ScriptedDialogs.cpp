/*
 * Implements ScriptedDialogs: each box, open-file dialog or folder browser records its text,
 * filter or title and its owner, then takes the front of its queue as the answer. When that queue
 * is empty the test fails and the answer is No or an empty string. The destructor reinstalls the
 * previous dialogs first, then fails the test for every scripted answer left unused.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <ostream>

ScriptedDialogs::ScriptedDialogs() : previous_(&Dialogs::Current()) { Dialogs::Install(this); }

ScriptedDialogs::~ScriptedDialogs() {
  Dialogs::Install(previous_);
  EXPECT_TRUE(boxAnswers_.empty()) << boxAnswers_.size() << " scripted box(es) never shown";
  EXPECT_TRUE(openFiles_.empty()) << "a scripted open-file dialog was never shown";
  EXPECT_TRUE(folders_.empty()) << "a scripted folder browser was never shown";
}

BoxAnswer ScriptedDialogs::ShowMessageBox(QWidget& owner, const QString& text, BoxStyle style) {
  const int flags = static_cast<int>(style);
  boxes_.push_back({text, flags});
  boxOwners_.emplace_back(&owner);
  if (boxAnswers_.empty()) {
    ADD_FAILURE() << "unexpected message box: \"" << text.toStdString() << "\" flags " << flags;
    return BoxAnswer::No;
  }
  ScriptedBox box = std::move(boxAnswers_.front());
  boxAnswers_.pop_front();
  // whenShown runs after this box is recorded and removed from the queue, so it sees the box in
  // Boxes() and may script further boxes.
  if (box.whenShown) box.whenShown();
  return box.answer;
}

QString ScriptedDialogs::ShowOpenFileDialog(QWidget& owner, const QString& filter) {
  filters_.push_back(filter);
  dialogOwners_.emplace_back(&owner);
  if (openFiles_.empty()) {
    ADD_FAILURE() << "unexpected open-file dialog";
    return {};
  }
  QString file = openFiles_.front();
  openFiles_.pop_front();
  return file;
}

QString ScriptedDialogs::BrowseForFolder(QWidget& owner, const QString& title) {
  folderTitles_.push_back(title);
  dialogOwners_.emplace_back(&owner);
  if (folders_.empty()) {
    ADD_FAILURE() << "unexpected folder browser";
    return {};
  }
  QString folder = folders_.front();
  folders_.pop_front();
  return folder;
}

void PrintTo(const ScriptedDialogs::Box& box, std::ostream* out) {
  *out << "{\"" << box.text.toStdString() << "\", " << box.flags << "}";
}
