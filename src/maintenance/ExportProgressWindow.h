#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "app/Session.h"

namespace Ui {
class ExportProgressWindow;
}

class QTimer;
class RecordCard;

// A short progress run that ends by saving a picture of the record card as a JPEG file
// named after the person on the card, then closes itself.
class ExportProgressWindow : public QDialog {
  Q_OBJECT

 public:
  // `card` is the main window's card as it stands; the window reads it at the end.
  ExportProgressWindow(const Session& session, RecordCard& card, QWidget* parent = nullptr);
  ~ExportProgressWindow() override;

  // One step of the run (also every tick of the timer): the bar moves by one up to 100.
  void ExportProgressStep();

 private:
  void InitExportProgressWindow();
  // Does the export once the bar stands at 100.
  void FinishExport();

  const Session& session_;
  RecordCard& card_;
  std::unique_ptr<Ui::ExportProgressWindow> ui_;
  QTimer* timer_;
  // The export folder as stored when the window was opened; empty when none is set.
  std::string exportFolder_;
};
