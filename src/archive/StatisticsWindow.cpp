#include "archive/StatisticsWindow.h"

#include <QGraphicsLayout>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QPieLegendMarker>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include "ui_StatisticsWindow.h"

namespace {

// A count as its box shows it: decimal text, or nothing when it could not be taken.
QString CountText(int64_t count) { return count < 0 ? QString() : QString::number(count); }

// A share of the listed total as the chart receives it: computed in double precision,
// then narrowed to single precision. An empty list gives every share 0.
double Share(const QString& part, const QString& total) {
  const double whole = total.toDouble();
  if (whole == 0) return 0;
  return static_cast<float>(part.toDouble() / whole);
}

}  // namespace

StatisticsWindow::StatisticsWindow(PersonnelDatabase& database, int listedPersons, QWidget* parent)
    : QWidget(parent, Qt::Window),
      database_(database),
      ui_(std::make_unique<Ui::StatisticsWindow>()) {
  setAttribute(Qt::WA_DeleteOnClose);
  ui_->setupUi(this);
  InitStatisticsWindow(listedPersons);
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::InitStatisticsWindow(int listedPersons) {
  ui_->编辑框1->setText(QString::number(listedPersons));
  // Both sexes are counted in one pass over the persons.
  const PersonnelDatabase::SexCounts counts = database_.CountPersonsBySex();
  CountMaleRecords(counts);
  CountFemaleRecords(counts);
  DrawGenderPie();
}

void StatisticsWindow::CountMaleRecords(const PersonnelDatabase::SexCounts& counts) {
  ui_->编辑框3->setText(CountText(counts.men));
}

void StatisticsWindow::CountFemaleRecords(const PersonnelDatabase::SexCounts& counts) {
  ui_->编辑框4->setText(CountText(counts.women));
}

// Works from what the boxes show, as the operator reads it. The legend gives each item
// its value with the chart's unit.
void StatisticsWindow::DrawGenderPie() {
  const QString unit = QStringLiteral("人");
  auto* shares = new QPieSeries;
  const std::pair<QString, const QLineEdit*> items[] = {
      {QStringLiteral("男性"), ui_->编辑框3},
      {QStringLiteral("女性"), ui_->编辑框4},
  };
  for (const auto& [name, box] : items)
    shares->append(name, Share(box->text(), ui_->编辑框1->text()));

  auto* chart = new QChart;
  chart->addSeries(shares);
  chart->setTitle(QStringLiteral("人员统计图"));
  QFont font = chart->titleFont();
  font.setPixelSize(12);
  chart->setTitleFont(font);
  chart->legend()->setFont(font);
  chart->legend()->setAlignment(Qt::AlignRight);
  for (QLegendMarker* marker : chart->legend()->markers(shares)) {
    auto* item = static_cast<QPieLegendMarker*>(marker);
    marker->setLabel(QStringLiteral("%1 %2%3")
                         .arg(item->slice()->label())
                         .arg(item->slice()->value(), 0, 'g', 4)
                         .arg(unit));
  }
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->layout()->setContentsMargins(0, 0, 0, 0);
  chart->setBackgroundRoundness(0);
  // The view hands back the chart it had (its own blank one) without deleting it.
  QChart* previous = ui_->饼形图控件1->chart();
  ui_->饼形图控件1->setChart(chart);
  delete previous;
}
