#pragma once

#include <QWidget>
#include <memory>

#include "archive/PersonnelDatabase.h"

namespace Ui {
class StatisticsWindow;
}

// Counts at one moment: the persons the main window's list shows, the men and the women
// of the whole archive, and a pie chart of the two sexes' shares of the listed total.
// Nothing in it changes while it stays open.
class StatisticsWindow : public QWidget {
  Q_OBJECT

 public:
  // `listedPersons`: the rows that the person list shows as the window opens.
  StatisticsWindow(PersonnelDatabase& database, int listedPersons, QWidget* parent);
  ~StatisticsWindow() override;

 private:
  void InitStatisticsWindow(int listedPersons);
  void CountMaleRecords(const PersonnelDatabase::SexCounts& counts);
  void CountFemaleRecords(const PersonnelDatabase::SexCounts& counts);
  void DrawGenderPie();

  PersonnelDatabase& database_;
  std::unique_ptr<Ui::StatisticsWindow> ui_;
};
