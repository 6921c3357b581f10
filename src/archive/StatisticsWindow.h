#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "archive/PersonnelDatabase.h"

namespace Ui {
class StatisticsWindow;
}

class ReadPool;

// Counts at one moment: the persons the main window's list shows, the men and the women
// of the whole archive, and a pie chart of the two sexes' shares of the listed total.
// The counts are taken on the program's read pool when the window is made, in short
// steps, and shown when they come; the window answers meanwhile. Nothing in it changes
// afterwards while it stays open.
class StatisticsWindow : public QWidget {
  Q_OBJECT
  Q_PROPERTY(bool counted READ IsCounted NOTIFY counted)

 public:
  // `listedPersons`: the rows that the person list shows as the window opens; none while
  // the list is still reading its keys, when the rows of `listedSource` are counted.
  StatisticsWindow(ReadPool& reads, std::optional<int64_t> listedPersons,
                   const PersonnelDatabase::ListSource& listedSource, QWidget* parent);
  ~StatisticsWindow() override;

  // True once the counts are shown.
  bool IsCounted() const { return counted_; }

 signals:
  void counted();

 private:
  class Counting;
  struct Counts {
    int64_t listed;
    PersonnelDatabase::SexCounts sexes;
  };

  void InitStatisticsWindow(std::optional<int64_t> listedPersons,
                            const PersonnelDatabase::ListSource& listedSource);
  void TakeCounts();
  void ShowCounts(const Counts& counts);
  void CountMaleRecords(const PersonnelDatabase::SexCounts& counts);
  void CountFemaleRecords(const PersonnelDatabase::SexCounts& counts);
  void DrawGenderPie();

  ReadPool& reads_;
  std::unique_ptr<Ui::StatisticsWindow> ui_;
  std::shared_ptr<Counting> counting_;
  bool counted_ = false;
};
