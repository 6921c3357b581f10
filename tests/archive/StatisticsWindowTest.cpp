#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QTimer>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <mutex>
#include <set>

#include "archive/MainWindowFixture.h"
#include "archive/SearchWindow.h"
#include "archive/StatisticsWindow.h"
#include "platform/Skin.h"
#include "support/DrawnColours.h"
#include "support/QtPrinting.h"

// Qt's object hooks (the ones debugging tools use): QtCore calls them as every QObject is
// made and destroyed, so a test can see objects that nothing points to any more.
extern "C++" Q_DECL_IMPORT quintptr qtHookData[];

namespace {

// Every QObject alive while it exists; counts the live charts, reachable or not.
class LiveObjects {
 public:
  LiveObjects() {
    // The table's second entry is its size; the two hooks must be in it.
    EXPECT_GT(qtHookData[kHookCount], quintptr{kRemoveObject});
    live_.clear();
    qtHookData[kAddObject] = reinterpret_cast<quintptr>(&Added);
    qtHookData[kRemoveObject] = reinterpret_cast<quintptr>(&Removed);
  }
  ~LiveObjects() {
    qtHookData[kAddObject] = 0;
    qtHookData[kRemoveObject] = 0;
  }
  LiveObjects(const LiveObjects&) = delete;
  LiveObjects& operator=(const LiveObjects&) = delete;

  static int Charts() {
    const std::lock_guard lock(mutex_);
    int charts = 0;
    for (QObject* object : live_) charts += qobject_cast<QChart*>(object) != nullptr;
    return charts;
  }

 private:
  // Indexes in QtCore's hook table.
  static constexpr int kHookCount = 1;
  static constexpr int kAddObject = 3;
  static constexpr int kRemoveObject = 4;
  // Qt's own threads make objects too.
  static void Added(QObject* object) {
    const std::lock_guard lock(mutex_);
    live_.insert(object);
  }
  static void Removed(QObject* object) {
    const std::lock_guard lock(mutex_);
    live_.erase(object);
  }
  static inline std::mutex mutex_;
  static inline std::set<QObject*> live_;
};

class StatisticsWindowTest : public MainWindowFixture {
 protected:
  // Persons of the given sexes, named after their place.
  void AddPersonsOfSex(const std::vector<std::string>& sexes) {
    std::vector<PersonnelRecord> persons;
    for (size_t i = 0; i < sexes.size(); ++i) {
      persons.push_back(MakePerson("p" + std::to_string(i)));
      persons.back()[PersonColumn::Sex] = sexes[i];
    }
    AddToDatabase(persons);
  }

  // Opens the window from the menu and waits for its counts.
  static StatisticsWindow& OpenStatistics(const MainWindow& window) {
    EXPECT_TRUE(ChooseMenuItem(window, "statisticsAction"));
    StatisticsWindow* statistics = ShownWindow<StatisticsWindow>();
    if (!statistics) throw std::runtime_error("no statistics window");
    EXPECT_TRUE(QTest::qWaitFor([&] { return statistics->property("counted").toBool(); }));
    return *statistics;
  }

  struct Shown {
    QString total, men, women;
    double maleShare, femaleShare;
  };
  static Shown Read(const StatisticsWindow& statistics) {
    QChart* chart = Control<QChartView>(statistics, "饼形图控件1").chart();
    auto* series = chart ? qobject_cast<QPieSeries*>(chart->series().value(0)) : nullptr;
    if (!series || series->count() != 2) throw std::runtime_error("no pie of two items");
    return {TextOf(statistics, "编辑框1"), TextOf(statistics, "编辑框3"),
            TextOf(statistics, "编辑框4"), series->slices()[0]->value(),
            series->slices()[1]->value()};
  }
};

TEST_F(StatisticsWindowTest, ShowsTheThreeCountsAndThePieOfTheShares) {
  AddPersonsOfSex({"男", "女", "女"});
  auto window = OpenWindow();
  StatisticsWindow& statistics = OpenStatistics(*window);

  EXPECT_EQ(statistics.windowTitle(), "人事统计");
  EXPECT_EQ(statistics.size(), QSize(591, 145));
  const std::pair<const char*, QRect> places[] = {
      {"编辑框1", {72, 8, 80, 20}},        {"分组框1", {0, 40, 160, 72}},
      {"编辑框3", {72, 16, 80, 20}},       {"编辑框4", {72, 40, 80, 20}},
      {"饼形图控件1", {200, 4, 288, 112}},
  };
  for (const auto& [control, place] : places) {
    EXPECT_EQ(Control<QWidget>(statistics, control).geometry(), place) << control;
  }
  for (const auto& [label, caption] :
       {std::pair{"标签1", "成员总计："}, {"标签4", "男性成员："}, {"标签5", "女性成员："}}) {
    EXPECT_EQ(TextOf(statistics, label), caption);
  }
  for (const char* box : {"编辑框1", "编辑框3", "编辑框4"}) {
    EXPECT_FALSE(Control<QLineEdit>(statistics, box).isEnabled()) << box;
  }
  QChart* chart = Control<QChartView>(statistics, "饼形图控件1").chart();
  EXPECT_EQ(chart->title(), "人员统计图");
  auto* series = qobject_cast<QPieSeries*>(chart->series().value(0));
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->slices()[0]->label(), "男性");
  EXPECT_EQ(series->slices()[1]->label(), "女性");

  // 1/3 and 2/3 reach the chart narrowed to single precision.
  const Shown shown = Read(statistics);
  EXPECT_EQ(shown.total, "3");
  EXPECT_EQ(shown.men, "1");
  EXPECT_EQ(shown.women, "2");
  EXPECT_EQ(shown.maleShare, 0.3333333432674408);
  EXPECT_EQ(shown.femaleShare, 0.6666666865348816);
}

TEST_F(StatisticsWindowTest, CountsTheListedTotalAndTheSexesOfTheWholeArchive) {
  AddPersonsOfSex({"男", "女", "男", "", "女男"});
  auto window = OpenWindow();
  ASSERT_TRUE(ChooseSideMenuItem(*window, 0, 0));
  Type(*window, "组合框1", "人事名");
  Type(*window, "编辑框13", "p1");
  ASSERT_EQ(ListColumn(PersonList(*window), 1).size(), 1u);

  // From the side menu this time. Shares above 1 reach the chart as they are.
  ASSERT_TRUE(ChooseSideMenuItem(*window, 1, 4));
  StatisticsWindow* statistics = ShownWindow<StatisticsWindow>();
  ASSERT_NE(statistics, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return statistics->IsCounted(); }));
  const Shown shown = Read(*statistics);
  EXPECT_EQ(shown.total, "1");
  EXPECT_EQ(shown.men, "2");
  EXPECT_EQ(shown.women, "1");
  EXPECT_EQ(shown.maleShare, 2.0);
  EXPECT_EQ(shown.femaleShare, 1.0);
}

TEST_F(StatisticsWindowTest, AnEmptyListGivesBothSharesZeroAndStillShowsTheCounts) {
  AddPersonsOfSex({"男", "女", "女"});
  auto window = OpenWindow();
  // The search window's opening empties the person list.
  ASSERT_TRUE(ChooseMenuItem(*window, "moreSearchAction"));
  ASSERT_EQ(PersonList(*window).model()->rowCount(), 0);

  const Shown shown = Read(OpenStatistics(*window));
  EXPECT_EQ(shown.total, "0");
  EXPECT_EQ(shown.men, "1");
  EXPECT_EQ(shown.women, "2");
  EXPECT_EQ(shown.maleShare, 0.0);
  EXPECT_EQ(shown.femaleShare, 0.0);
}

TEST_F(StatisticsWindowTest, KeepsTheCountsOfItsOpeningWhileItStaysOpen) {
  AddPersonsOfSex({"男", "女"});
  auto window = OpenWindow();
  StatisticsWindow& statistics = OpenStatistics(*window);
  ASSERT_TRUE(database.InsertPerson(MakePerson("new")));
  window->RefillPersonList();

  EXPECT_EQ(&OpenStatistics(*window), &statistics);
  const Shown shown = Read(statistics);
  EXPECT_EQ(shown.total, "2");
  EXPECT_EQ(shown.men, "1");
  EXPECT_EQ(shown.women, "1");
  EXPECT_EQ(shown.maleShare, 0.5);

  // Closed and opened again, it counts afresh.
  statistics.close();
  EXPECT_EQ(Read(OpenStatistics(*window)).total, "3");
}

// Another program's write holds the file as the window opens: the count waits for it in
// the background while the window opens and the program's events run (a timer of the
// window's thread ends the write); the counts come once it is done, and stay as they are
// when persons are added afterwards.
TEST_F(StatisticsWindowTest, TheProgramAnswersWhileTheCountWaitsForAWrite) {
  AddPersonsOfSex({"男", "女", "女"});
  auto window = OpenWindow();
  ASSERT_TRUE(SecondConnection().Execute("BEGIN EXCLUSIVE").ok);
  ASSERT_TRUE(ChooseMenuItem(*window, "statisticsAction"));
  StatisticsWindow* statistics = ShownWindow<StatisticsWindow>();
  ASSERT_NE(statistics, nullptr);
  EXPECT_EQ(TextOf(*statistics, "编辑框3"), "");
  EXPECT_EQ(TextOf(*statistics, "编辑框4"), "");
  bool answered = false;
  QTimer::singleShot(0, statistics, [&] {
    answered = true;
    EXPECT_TRUE(SecondConnection().Execute("ROLLBACK").ok);
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return TextOf(*statistics, "编辑框3") == "1"; }));
  EXPECT_EQ(Read(*statistics).total, "3");
  EXPECT_EQ(Read(*statistics).women, "2");

  ASSERT_TRUE(SecondConnection()
                  .Execute("INSERT INTO 全局浏览 (人事名, 性别) VALUES (?, ?)",
                           {std::string("后来的"), std::string("男")})
                  .ok);
  window->RefillPersonList();
  const Shown shown = Read(*statistics);
  EXPECT_EQ(shown.total, "3");
  EXPECT_EQ(shown.men, "1");
  EXPECT_EQ(shown.women, "2");
}

// Every opening builds a chart for the view; closing the window must leave no chart
// behind, neither the one it drew nor the one the view started with.
TEST_F(StatisticsWindowTest, ClosingTheWindowLeavesNoChartBehind) {
  AddPersonsOfSex({"男", "女"});
  auto window = OpenWindow();
  LiveObjects objects;
  for (int opening = 0; opening < 2; ++opening) {
    StatisticsWindow& statistics = OpenStatistics(*window);
    EXPECT_EQ(LiveObjects::Charts(), 1) << "opening " << opening;
    statistics.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ShownWindow<StatisticsWindow>(), nullptr);
    EXPECT_EQ(LiveObjects::Charts(), 0) << "opening " << opening;
  }
}

// The three counts are the window's only content: their boxes take no typing, so they are
// drawn so that the operator sees that, and the counts read clearly, with the skin on
// and off.
TEST_F(StatisticsWindowTest, TheCountsReadClearlyInBoxesThatShowTheyTakeNoTyping) {
  AddPersonsOfSex({"男", "女", "女"});
  for (const bool skin : {false, true}) {
    SCOPED_TRACE(skin ? "skin on" : "skin off");
    if (skin) ApplySkin();
    auto window = OpenWindow();
    window->show();
    // The quick-search box of the main window takes typing.
    const QColor enabledBox = DrawnColoursOf(Control<QWidget>(*window, "编辑框13")).background;
    StatisticsWindow& statistics = OpenStatistics(*window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
    for (const char* box : {"编辑框1", "编辑框3", "编辑框4"}) {
      SCOPED_TRACE(box);
      const DrawnBoxColours drawn = DrawnColoursOf(Control<QWidget>(statistics, box));
      EXPECT_GE(ContrastRatio(drawn.text, drawn.background), 4.5)
          << drawn.text.name().toStdString() << " on " << drawn.background.name().toStdString();
      EXPECT_NE(drawn.background, enabledBox);
    }
    statistics.close();
  }
  qApp->setStyleSheet(QString());
}

}  // namespace
