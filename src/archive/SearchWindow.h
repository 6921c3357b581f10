#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "archive/PersonnelRecord.h"

namespace Ui {
class SearchWindow;
}

// A small window beside the main window that searches the persons live: every change of
// its text asks for the persons whose chosen field holds the text, which the main
// window's person list then shows. The main window lists every person again when it
// closes.
class SearchWindow : public QWidget {
  Q_OBJECT

 public:
  explicit SearchWindow(QWidget* parent);
  ~SearchWindow() override;

  // Writes `item` into the field combo as a menu entry does; it counts like a chosen
  // item. No search runs until the text changes.
  void SetSearchField(const QString& item);

 signals:
  // The search text changed: the column to search (none when the field text is not one
  // of the items) and the text.
  void searchChanged(std::optional<PersonColumn> column, const QString& text);
  // The window is closing.
  void closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void RunSearchWindowQuery();
  void CloseSearchWindow();

  std::unique_ptr<Ui::SearchWindow> ui_;
};
