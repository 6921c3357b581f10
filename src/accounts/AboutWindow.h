#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class AboutWindow;
}

// A picture and a few words about the program; nothing to do but close it. Deletes
// itself when closed.
class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  explicit AboutWindow(QWidget* parent);
  ~AboutWindow() override;

 private:
  std::unique_ptr<Ui::AboutWindow> ui_;
};
