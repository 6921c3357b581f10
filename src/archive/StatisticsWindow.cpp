#include "archive/StatisticsWindow.h"

#include <QGraphicsLayout>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QPieLegendMarker>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include "archive/ReadPool.h"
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

// The persons are counted in steps of this many 编号 (more on a table whose 编号 spread
// wide), each its own short statement, so that a save never waits long for the count.
constexpr int64_t kCountSlice = 16384;
constexpr int64_t kMostCountSteps = 256;

// A sum of counts of which any may have failed (-1).
void AddCount(int64_t& sum, int64_t count) { sum = sum < 0 || count < 0 ? -1 : sum + count; }

}  // namespace

// The counts of the window, on the read pool: the bounds of 编号 first, then the slices
// between them on as many threads as the pool has. Its state is touched only under the
// pool's lock.
class StatisticsWindow::Counting : public ReadPool::Job,
                                   public std::enable_shared_from_this<Counting> {
 public:
  Counting(StatisticsWindow& window, std::optional<int64_t> listed,
           PersonnelDatabase::ListSource listedSource)
      : window_(&window), listedKnown_(listed), listedSource_(std::move(listedSource)) {
    counts_.listed = listed.value_or(0);
    counts_.sexes = {0, 0};
  }

 protected:
  Step NextStep() override {
    if (ended_ || planning_) return {};
    if (!planned_) {
      planning_ = true;
      return [this](PersonnelDatabase& database) -> Record {
        const PersonnelDatabase::KeySpan bounds =
            database.ListKeyBounds(PersonnelDatabase::ListTable::Persons);
        const bool open = database.IsOpen();
        return [this, bounds, open] {
          planning_ = false;
          planned_ = true;
          if (!open) {
            counts_ = {-1, {-1, -1}};
            Finish();
            return;
          }
          low_ = next_ = bounds.low;
          high_ = bounds.high;
          slice_ = std::max(kCountSlice, (high_ - low_) / kMostCountSteps + 1);
          if (next_ > high_) Finish();
        };
      };
    }
    if (next_ > high_) return {};
    const PersonnelDatabase::KeySpan span{std::min(high_, next_ + (slice_ - 1)), next_};
    next_ = span.high == high_ ? high_ + 1 : span.high + 1;
    ++running_;
    return [this, span, countListed = !listedKnown_,
            source = listedSource_](PersonnelDatabase& database) -> Record {
      const PersonnelDatabase::SexCounts sexes = database.CountPersonsBySexWithin(span);
      const int64_t listed = countListed ? database.CountListRowsWithin(source, span) : 0;
      return [this, sexes, listed] {
        --running_;
        AddCount(counts_.sexes.men, sexes.men);
        AddCount(counts_.sexes.women, sexes.women);
        if (!listedKnown_) AddCount(counts_.listed, listed);
        if (next_ > high_ && running_ == 0) Finish();
      };
    };
  }

  bool Finished() const override { return ended_; }

 public:
  // Under the pool's lock, once the window was told.
  const Counts& Result() const { return counts_; }

 private:
  void Finish() {
    ended_ = true;
    // Names the window and its member alone: the window reads nothing this thread wrote
    // before it has passed the pool's lock.
    QMetaObject::invokeMethod(window_, &StatisticsWindow::TakeCounts, Qt::QueuedConnection);
  }

  StatisticsWindow* window_;
  const std::optional<int64_t> listedKnown_;
  const PersonnelDatabase::ListSource listedSource_;
  bool planning_ = false;
  bool planned_ = false;
  bool ended_ = false;
  int64_t low_ = 0;
  int64_t high_ = -1;
  int64_t next_ = 0;
  int64_t slice_ = kCountSlice;
  int running_ = 0;
  Counts counts_{};
};

StatisticsWindow::StatisticsWindow(ReadPool& reads, std::optional<int64_t> listedPersons,
                                   const PersonnelDatabase::ListSource& listedSource,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window), reads_(reads), ui_(std::make_unique<Ui::StatisticsWindow>()) {
  setAttribute(Qt::WA_DeleteOnClose);
  ui_->setupUi(this);
  InitStatisticsWindow(listedPersons, listedSource);
}

// A count still out is abandoned: nothing reaches a window that is gone.
StatisticsWindow::~StatisticsWindow() { reads_.Abandon(counting_); }

void StatisticsWindow::InitStatisticsWindow(std::optional<int64_t> listedPersons,
                                            const PersonnelDatabase::ListSource& listedSource) {
  if (listedPersons) ui_->编辑框1->setText(QString::number(*listedPersons));
  // Both sexes, and the listed rows while the list reads its keys, are counted in the
  // background, in one pass over the persons.
  counting_ = std::make_shared<Counting>(*this, listedPersons, listedSource);
  reads_.Submit(counting_);
}

// The counts are read under the pool's lock, where the count wrote them.
void StatisticsWindow::TakeCounts() {
  Counts counts{};
  reads_.Change([&] { counts = counting_->Result(); });
  ShowCounts(counts);
}

void StatisticsWindow::ShowCounts(const Counts& counts) {
  ui_->编辑框1->setText(CountText(counts.listed));
  CountMaleRecords(counts.sexes);
  CountFemaleRecords(counts.sexes);
  DrawGenderPie();
  counted_ = true;
  emit counted();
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
