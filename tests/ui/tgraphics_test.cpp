// The chart window over a fixture's working folder: an earlier day's basic
// log and the month's energy log as the program writes them, today's rows
// as the sampling adds them, and files that do not read.
#include "ui/tgraphics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QBarSet>
#include <QCategoryAxis>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLineSeries>
#include <QTabWidget>
#include <QTest>
#include <QValueAxis>

#include "acquisition/solarpower.h"
#include "charts/logcalendar.h"
#include "charts/minmaxreduce.h"
#include "formfixture.h"
#include "support/machinezone.h"
#include "ui/daychart.h"
#include "ui/daycurves.h"
#include "ui/monthchart.h"
#include "ui/zoomchartview.h"

namespace brevanto {
namespace {

// The fixture's clock stands on 07.03.2015.
constexpr LocalDate kEarlierDay{2015, 3, 5};

// A basic log row: the time, then the fifteen readings; PV 52.4 V charging
// at 1.2 A, the battery at 26.8 V and 100 %, 368 W out.
std::string basicRow(const std::string& time) {
    // Each row ends in CR LF, so rows can be joined into a file by plain concatenation.
    return time + ",230.1,49.9,52.4,1.2,26.8,100,2,0,50.0,230.0,460,368,9,38,380\r\n";
}

// The machine's time zone while a test runs: the chart takes a day's rules
// from it, as the clock that stamped the rows did.
using testing::MachineZone;

// The readings of basicRow, as the sampling hands them to the day's log.
const std::vector<std::string> kValues = {"230.1", "49.9",  "52.4", "1.2", "26.8", "100", "2",  "0",
                                          "50.0",  "230.0", "460",  "368", "9",    "38",  "380"};

// The four curves of the day chart; the tests check each of them.
constexpr DayCurve kEveryCurve[] = {DayCurve::SolarPower, DayCurve::BatteryVoltage,
                                    DayCurve::OutputActivePower, DayCurve::BatteryCapacity};

// Today's rows from `from` to `to` seconds after midnight, one a second, put
// into the table as a reload puts them (each one is told to the chart, whose
// drawing a test runs at once instead of a second later): the PV charging
// current a saw of 0 to 10 A that each `reload` shifts, the battery's
// voltage unreadable in every thirteenth row.
void addSeconds(LogTable& table, int from, int to, int reload = 0) {
    // from is included and to is not: second 3725 gives the time 01:02:05.
    for (int second = from; second < to; ++second) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", second / 3600, second / 60 % 60,
                      second % 60);
        // Tenths of an amp from 0 to 100, so 0.0 to 10.0 A: second 3 with reload 1 gives 112 % 101
        // = 11, written "1.1".
        const int tenths = (second * 37 + reload) % 101;
        const std::string charging =
            std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
        // "-" at second 0 and every thirteenth second after it; the other rows hold 50 to 54 V.
        const std::string volts = second % 13 == 0 ? "-" : std::to_string(50 + second % 5);
        // The load, 300 to 316 W, is never missing, which is why lastSecondShown reads that curve.
        const std::string load = std::to_string(300 + second % 17);
        const std::vector<std::string_view> cells = {
            time, "230.1", "49.9",  "60.0", charging, volts, "100", "2",
            "0",  "50.0",  "230.0", "460",  load,     "9",   "38",  "380"};
        table.rows().addRow(cells);
    }
    // changed comes once after the whole batch, not after each row.
    table.changed();
}

// Where two curves part: "" when they are the same.
std::string firstDifference(const QList<QPointF>& shown, const QList<QPointF>& wanted) {
    // The four-iterator mismatch stops at the end of the shorter list, so lists of unequal length
    // are compared safely.
    const auto [one, other] =
        std::mismatch(shown.begin(), shown.end(), wanted.begin(), wanted.end());
    // Both at their ends means the same length and the same points.
    if (one == shown.end() && other == wanted.end()) {
        return "";
    }
    const auto text = [](const QList<QPointF>& points, QList<QPointF>::const_iterator at) {
        return at == points.end()
                   ? std::string("the end")
                   : "(" + std::to_string(at->x()) + ", " + std::to_string(at->y()) + ")";
    };
    // For example: "point 3 of 10 is (3.000000, 5.000000), not the end of 3".
    return "point " + std::to_string(one - shown.begin()) + " of " + std::to_string(shown.size()) +
           " is " + text(shown, one) + ", not " + text(wanted, other) + " of " +
           std::to_string(wanted.size());
}

// What the chart showed at each of its paints.
class PaintedPoints : public QObject {
public:
    // shown is called at each paint of the viewport, recording what the chart held at that moment.
    PaintedPoints(QWidget& viewport, std::function<qsizetype()> shown)
        : m_viewport(viewport), m_shown(std::move(shown)) {
        m_viewport.installEventFilter(this);
    }
    ~PaintedPoints() override { m_viewport.removeEventFilter(this); }
    PaintedPoints(const PaintedPoints&) = delete;
    PaintedPoints& operator=(const PaintedPoints&) = delete;

    std::vector<qsizetype> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            seen.push_back(m_shown());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_viewport;
    std::function<qsizetype()> m_shown;
};

class TGraphicsTest : public testing::FormFixture {
protected:
    void open() {
        create();
        // The chart window is built over the same hub that create made, so it reads the fixture's
        // folder and clock.
        graphics = std::make_unique<TGraphics>(*hub, prompts);
        graphics->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(graphics.get()));
    }
    void writeLog(const std::filesystem::path& relative, const std::string& bytes) {
        // Creates the log's folders as needed, so any day's or month's file can be written.
        std::filesystem::create_directories((dir.path() / relative).parent_path());
        testing::writeFile(dir.path() / relative, bytes);
    }
    template <typename Widget>
    Widget* part(const char* name) {
        auto* widget = graphics->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString note(const char* chart) { return part<ZoomChartView>(chart)->note(); }
    QList<QPointF> curve(DayCurve which) { return graphics->dayChart().points(which); }
    QCategoryAxis& timeAxis() {
        auto* view = part<ZoomChartView>("DayChart");
        // The first horizontal axis is taken as a category axis, the kind the day chart shows.
        return *qobject_cast<QCategoryAxis*>(view->chart()->axes(Qt::Horizontal).front());
    }
    QValueAxis& powerAxis() {
        auto* view = part<ZoomChartView>("DayChart");
        return *qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).front());
    }
    void pickDay(const LocalDate& day) {
        auto* days = part<QComboBox>("DayPicker");
        // Days are found by their QDate; index 0 is today, so ASSERT_GT requires an earlier day.
        const int index = days->findData(QDate(day.year, day.month, day.day));
        ASSERT_GT(index, 0);
        days->setCurrentIndex(index);
    }
    void pickMonth(int year, int month) {
        part<QDateEdit>("MonthPicker")->setDate(QDate(year, month, 1));
    }
    // Today's curve as the reduction makes it of all the day's rows.
    QList<QPointF> reducedToday(DayCurve which) {
        // The same min/max reduction over all of today's seconds, from 0 to an ordinary day's
        // length in kColumns columns, against which the drawn curve is compared.
        return hub->todaysCurves().read([which](const DaySeries& today) {
            QList<QPointF> points;
            for (const ChartPoint& point :
                 reduceMinMax(today.seconds, today.curve(which), 0, DayTimeline::kOrdinaryDay,
                              DayCurves::kColumns)) {
                points.append(QPointF(point.x, point.y));
            }
            return points;
        });
    }
    // The time of today's last output power point drawn, -1 for none: that
    // curve has no gaps.
    double lastSecondShown() {
        const QList<QPointF> load = curve(DayCurve::OutputActivePower);
        return load.isEmpty() ? -1 : load.back().x();
    }
    // Counts every change made to `piece` while the watches stand.
    static void watchChanges(QLineSeries& piece, int& changes,
                             std::vector<QMetaObject::Connection>& watches) {
        // Each change signal bumps the count; the caller disconnects the watches before reading
        // it.
        const auto count = [&changes] { ++changes; };
        watches.push_back(QObject::connect(&piece, &QXYSeries::pointAdded, count));
        watches.push_back(QObject::connect(&piece, &QXYSeries::pointReplaced, count));
        watches.push_back(QObject::connect(&piece, &QXYSeries::pointsReplaced, count));
        watches.push_back(QObject::connect(&piece, &QXYSeries::pointRemoved, count));
        watches.push_back(QObject::connect(&piece, &QXYSeries::pointsRemoved, count));
    }

    std::unique_ptr<TGraphics> graphics;
};

TEST_F(TGraphicsTest, ShowsTodayFirstThenAnEarlierDaysCurvesAndTheMonthsBars) {
    // Two rows at 10:00:00 and 10:00:01 give the x positions 36000 and 36001.
    writeLog(basicLogFile(kEarlierDay), basicRow("10:00:00") + basicRow("10:00:01"));
    writeLog(energyLogFile(2015, 3),
             "05.03.2015,4.100,1.000,0.800,100.000,50.000\r\n"
             "06.03.2015,3.250,1.500,1.200,103.250,51.200\r\n");
    open();
    EXPECT_EQ(graphics->windowTitle(), QStringLiteral("Graphics"));
    EXPECT_EQ(graphics->windowType(), Qt::Tool);
    auto* days = part<QComboBox>("DayPicker");
    ASSERT_EQ(days->count(), 2);
    // Index 0 is today, which has no rows yet, hence its note.
    EXPECT_EQ(days->currentIndex(), 0);
    EXPECT_EQ(days->itemText(1), QStringLiteral("05.03.2015"));
    EXPECT_EQ(note("DayChart"), QStringLiteral("No readings for this day yet."));

    days->setCurrentIndex(1);
    EXPECT_EQ(note("DayChart"), QString());
    ASSERT_EQ(curve(DayCurve::SolarPower).count(), 2);
    // Points are stored as float, so the expected watts are cast to float before comparing.
    EXPECT_EQ(curve(DayCurve::SolarPower).at(1),
              QPointF(36001, static_cast<float>(solarPower(1.2, 26.8))))
        << "the charging current times the battery's voltage, as the panel had it";
    EXPECT_EQ(graphics->dayChart().pieces(DayCurve::SolarPower).front()->name().toStdString(),
              "Solar power (W)");
    EXPECT_EQ(curve(DayCurve::BatteryCapacity).at(0), QPointF(36000, 100));
    EXPECT_EQ(curve(DayCurve::OutputActivePower).at(0).y(), 368);

    part<QTabWidget>("Parts")->setCurrentIndex(1);
    EXPECT_EQ(note("MonthChart"), QString());
    QBarSet& solar = graphics->monthChart().solar();
    // One bar per day of a 31-day month, bar i for day i + 1: the first row's solar energy 4.100
    // lands at index 4.
    ASSERT_EQ(solar.count(), 31);
    EXPECT_DOUBLE_EQ(solar.at(4), 4.1);
    // 1.200, the second row's fourth field, is the line energy shown at index 5.
    EXPECT_DOUBLE_EQ(graphics->monthChart().line().at(5), 1.2) << "the active line energy";
    // A day with no row in the log shows 0.
    EXPECT_DOUBLE_EQ(solar.at(6), 0);
    pickMonth(2015, 2);
    EXPECT_EQ(note("MonthChart"), QStringLiteral("No energy was logged in this month."));
    // A 28-day month has 28 bars, and with no log its bars are 0.
    EXPECT_EQ(solar.count(), 28);
    EXPECT_DOUBLE_EQ(solar.at(4), 0);
}

TEST_F(TGraphicsTest, SavesTheChartShownAsAPng) {
    open();
    for (const int shown : {0, 1}) {
        part<QTabWidget>("Parts")->setCurrentIndex(shown);
        const auto file = dir / ("chart" + std::to_string(shown) + ".png");
        ASSERT_TRUE(graphics->saveChartAsPng(QString::fromStdString(file.string()))) << shown;
        // The first eight bytes must be the standard PNG signature.
        EXPECT_EQ(testing::readFile(file).substr(0, 8), "\x89PNG\r\n\x1a\n");
        const QImage image(QString::fromStdString(file.string()), "PNG");
        const QWidget* chart = part<QWidget>(shown == 0 ? "DayChart" : "MonthChart");
        // The image is in device pixels: the chart's size times its device pixel ratio.
        EXPECT_EQ(image.size(), chart->size() * chart->devicePixelRatio()) << shown;
        EXPECT_GT(image.width(), 400) << shown;
    }
    // A folder that does not exist makes the save fail and return false.
    EXPECT_FALSE(graphics->saveChartAsPng(QString::fromStdString((dir / "none/x.png").string())));
}

// Oversized files stand for those that cannot be read: the tests may run as
// root, whom no permission keeps out. The holes cost no disk.
TEST_F(TGraphicsTest, AFileThatDoesNotReadLeavesAnEmptyChartThatSaysWhy) {
    // The first case is a file that holds no complete row; the second an empty file grown to one
    // byte over 1 GiB.
    const struct {
        const char* bytes;
        std::uintmax_t size;
        const char* dayNote;
    } cases[] = {
        {"10:00", 0, "The day's log file holds no readings."},
        {"", (std::uintmax_t{1} << 30) + 1, "The day's log file cannot be read."},
    };
    create();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.dayNote);
        writeLog(basicLogFile(kEarlierDay), each.bytes);
        writeLog(energyLogFile(2015, 3), "");
        if (each.size > 0) {
            std::filesystem::resize_file(dir.path() / basicLogFile(kEarlierDay), each.size);
            std::filesystem::resize_file(dir.path() / energyLogFile(2015, 3), each.size);
        }
        // A fresh window for each case reads the files written for it.
        graphics = std::make_unique<TGraphics>(*hub, prompts);
        graphics->show();
        part<QComboBox>("DayPicker")->setCurrentIndex(1);
        EXPECT_EQ(note("DayChart"), QString::fromLatin1(each.dayNote));
        EXPECT_EQ(curve(DayCurve::SolarPower).count(), 0);
        // The empty energy log is read as no energy; the oversized one cannot be read.
        EXPECT_EQ(note("MonthChart"), each.size > 0
                                          ? QStringLiteral("The month's energy log cannot be read.")
                                          : QStringLiteral("No energy was logged in this month."));
    }
}

TEST_F(TGraphicsTest, TodaysCurvesFollowTheRowsAsTheyComeAndShowABurstAllAtOnce) {
    open();
    // Records the solar power point count at each paint of the chart's viewport.
    PaintedPoints painted(*part<ZoomChartView>("DayChart")->viewport(),
                          [this] { return curve(DayCurve::SolarPower).count(); });
    DayLog& basic = hub->dailyData().basic();
    basic.addRow("14:02:11", "07.03.2015", kValues);
    // The test waits for a paint that shows the first row's single point.
    ASSERT_TRUE(spinUntil([&] { return !painted.seen.empty() && painted.seen.back() == 1; }));
    EXPECT_EQ(note("DayChart"), QString());

    // Three rows in a burst; no paint may show two or three points.
    for (const char* time : {"14:02:12", "14:02:13", "14:02:14"}) {
        basic.addRow(time, "07.03.2015", kValues);
    }
    ASSERT_TRUE(spinUntil([&] { return painted.seen.back() == 4; }));
    for (const qsizetype shown : painted.seen) {
        EXPECT_TRUE(shown == 1 || shown == 4) << shown << ": never a part of the burst";
    }
    ASSERT_EQ(curve(DayCurve::BatteryVoltage).count(), 4);
    // 14 × 3600 + 2 × 60 + 14 = 50534 seconds, with 26.8 as a float.
    EXPECT_EQ(curve(DayCurve::BatteryVoltage).at(3), QPointF(14 * 3600 + 2 * 60 + 14, 26.8f));
}

// A growing curve changes its last pieces only, and shows what the
// reduction makes of the whole day's rows.
TEST_F(TGraphicsTest, TodaysNewRowsGrowTheCurvesAtTheirEndAsTheWholeDaysReductionShowsThem) {
    const struct {
        const char* name;
        int before;
        int added;
        bool inPlace;
    } cases[] = {
        {"every row drawn, into the next piece", 195, 10, true},
        {"the day's rows read again, more of them", 300, 10, true},
        {"min/max columns, into the next piece", 6740, 60, true},
        {"too many rows now to draw every one", 6395, 10, false},
    };
    open();
    LogTable& table = hub->dailyData().basic().table();
    int reload = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Empties the log between cases, and reload shifts the saw, so points left from the last
        // case would differ from the reduction.
        hub->dailyData().basic().empty();
        ++reload;
        addSeconds(table, 0, each.before, reload);
        // Called directly, so the drawing is made now instead of a second later.
        graphics->dayChart().followToday();
        ASSERT_EQ(lastSecondShown(), each.before - 1);
        int touched = 0;
        std::vector<QMetaObject::Connection> watches;
        for (const DayCurve which : kEveryCurve) {
            const std::span<QLineSeries* const> pieces = graphics->dayChart().pieces(which);
            const auto last = std::find_if(pieces.rbegin(), pieces.rend(),
                                           [](QLineSeries* piece) { return piece->count() > 0; });
            // Watches every piece before the last one holding points, which is the only one a
            // growth in place may change.
            for (auto piece = pieces.begin(); piece < last.base() - 1; ++piece) {
                watchChanges(**piece, touched, watches);
            }
        }

        // The new rows carry on from the last second, with the same saw.
        addSeconds(table, each.before, each.before + each.added, reload);
        graphics->dayChart().followToday();
        ASSERT_EQ(lastSecondShown(), each.before + each.added - 1);
        for (const QMetaObject::Connection& watch : watches) {
            QObject::disconnect(watch);
        }
        // The last case has too many rows to draw each one and redraws, so touched is not checked
        // there.
        if (each.inPlace) {
            EXPECT_EQ(touched, 0) << "a piece before the last one changed";
        }
        for (const DayCurve which : kEveryCurve) {
            // Every curve must match the reduction of the whole day's rows, point for point.
            EXPECT_EQ(firstDifference(curve(which), reducedToday(which)), "")
                << dayCurveTitle(which);
        }
    }
}

// A new highest value widens the watts scale to hold it, to the scale a
// drawing afresh of the same rows gives.
TEST_F(TGraphicsTest, AValueAboveTheScaleWidensItToTheScaleADrawingAfreshGives) {
    open();
    addSeconds(hub->dailyData().basic().table(), 0, 100);
    graphics->dayChart().followToday();
    QValueAxis& watts = powerAxis();
    // A hundred rows of at most 316 W keep the watts scale under 1000.
    ASSERT_LT(watts.max(), 1000);
    std::vector<std::string> spike = kValues;
    // Reading 11 is the output power, 368 W in the ordinary row.
    spike[11] = "5000";
    hub->dailyData().basic().addRow("00:01:40", "07.03.2015", spike);
    graphics->dayChart().followToday();
    const double grown = watts.max();
    // The scale holds the spike with at least 5 % headroom: 5250 W or more.
    EXPECT_GE(grown, 5000 * 1.05);
    // resetZoom draws afresh, and the scale must come out the same.
    part<ZoomChartView>("DayChart")->resetZoom();
    EXPECT_EQ(watts.max(), grown);
}

// A zoom takes the points of its stretch, every row when they are few; a
// new day starts the whole day's curves again.
TEST_F(TGraphicsTest, AZoomOrANewDayDrawsTodaysCurvesAfresh) {
    open();
    addSeconds(hub->dailyData().basic().table(), 0, 6740);
    graphics->dayChart().followToday();
    ASSERT_EQ(lastSecondShown(), 6739);
    // 6740 rows are drawn as min/max columns, so there are fewer points.
    EXPECT_LT(curve(DayCurve::OutputActivePower).count(), 6740) << "min/max columns";

    timeAxis().setRange(3600, 5400);
    // Seconds 3600 to 5400 are 1801 rows, plus 3599 and 5401 at the sides: 1803.
    ASSERT_TRUE(spinUntil([&] { return curve(DayCurve::OutputActivePower).count() == 1803; }))
        << "every row of the stretch, and one at either side";
    EXPECT_EQ(curve(DayCurve::OutputActivePower).front().x(), 3599);

    clock.set({{2015, 3, 8}, {0, 0, 5, 0}});
    // TimerTimer lets the hub take in the new day before today's first row is added.
    hub->TimerTimer();
    hub->dailyData().basic().addRow("00:00:05", "08.03.2015", kValues);
    graphics->dayChart().followToday();
    ASSERT_EQ(curve(DayCurve::SolarPower).count(), 1);
    EXPECT_EQ(curve(DayCurve::SolarPower).front().x(), 5);
    EXPECT_EQ(timeAxis().min(), 0);
    // A new day starts over the ordinary 86400-second length.
    EXPECT_EQ(timeAxis().max(), 86400);
    EXPECT_EQ(part<QComboBox>("DayPicker")->itemText(0), QStringLiteral("08.03.2015 (today)"));
}

// In Rome in 2014 the clocks went back from 03:00 to 02:00 on 26 October
// and on from 02:00 to 03:00 on 30 March. The first five hours of each
// day, zoomed into, are labelled with the times the clock showed.
TEST_F(TGraphicsTest, TheDaysTheClocksChangeRunAlongTheTimeThatReallyPassed) {
    // Sets the machine's time zone for as long as rome lives, so the chart takes each day's rules
    // from it.
    const MachineZone rome("Europe/Rome");
    const struct {
        const char* name;
        LocalDate day;
        std::vector<std::string> times;
        std::vector<double> placed;
        double length;
        std::vector<std::string> labels;
    } cases[] = {
        {"clocks back",
         {2014, 10, 26},
         {"01:59:00", "02:00:00", "02:59:00", "02:00:00", "02:59:00", "03:00:00"},
         {7140, 7200, 10740, 10800, 14340, 14400},
         25 * 3600,
         {"00:00", "01:00", "02:00", "02:00 ", "03:00", "04:00"}},
        {"clocks forward",
         {2014, 3, 30},
         {"01:59:00", "03:00:00", "03:01:00"},
         {7140, 7200, 7260},
         23 * 3600,
         {"00:00", "01:00", "03:00", "04:00", "05:00", "06:00"}},
    };
    for (const auto& each : cases) {
        std::string rows;
        for (const std::string& time : each.times) {
            rows += basicRow(time);
        }
        writeLog(basicLogFile(each.day), rows);
    }
    open();
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        pickDay(each.day);
        std::vector<double> placed;
        for (const QPointF& point : curve(DayCurve::SolarPower)) {
            placed.push_back(point.x());
        }
        EXPECT_EQ(placed, each.placed);
        EXPECT_EQ(timeAxis().max(), each.length);
        // Zooms into the first five hours that passed, then reads the labels placed there.
        timeAxis().setRange(0, 5 * 3600);
        std::vector<std::string> labels;
        for (const QString& label : timeAxis().categoriesLabels()) {
            labels.push_back(label.toStdString());
        }
        EXPECT_EQ(labels, each.labels);
        // Resetting the zoom gives back the day's whole length, 25 or 23 hours.
        part<ZoomChartView>("DayChart")->resetZoom();
        EXPECT_EQ(timeAxis().max(), each.length);
    }
}

// A sample a second for the whole day, with one spike of 2.68 kW at noon:
// 100 A into the battery at 26.8 V.
TEST_F(TGraphicsTest, ADayOfSecondsKeepsItsSpikeAndTheMouseZoomsPansAndGoesBack) {
    std::string day;
    for (int second = 0; second < 86400; ++second) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", second / 3600, second / 60 % 60,
                      second % 60);
        // Only second 43200, noon, charges 100.0 A at 26.8 V; every other row is the ordinary one.
        day += second == 43200 ? std::string(time) +
                                     ",230,50,60.0,100.0,26.8,100,2,0,50,230,460,368,9,38,380\r\n"
                               : basicRow(time);
    }
    writeLog(basicLogFile(kEarlierDay), day);
    open();
    part<QComboBox>("DayPicker")->setCurrentIndex(1);
    const auto pv = [this] { return curve(DayCurve::SolarPower); };
    // The reduction leaves at most four points per column.
    EXPECT_LE(pv().count(), 4 * DayCurves::kColumns);
    qreal highest = 0;
    for (const QPointF& point : pv()) {
        highest = std::max(highest, point.y());
    }
    // The spike survives the reduction at its full height.
    EXPECT_EQ(highest, static_cast<float>(solarPower(100, 26.8)));

    auto* view = part<ZoomChartView>("DayChart");
    // Read here as a QValueAxis, which QCategoryAxis derives from.
    auto* time = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Horizontal).front());
    const QRectF plot = view->chart()->plotArea();
    // A left drag from a quarter to three quarters of the plot's width zooms to about 6 h to 18 h.
    const QPoint from = plot.topLeft().toPoint() + QPoint(plot.width() / 4, 10);
    const QPoint to = from + QPoint(plot.width() / 2, plot.height() / 2);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), to);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
    EXPECT_NEAR(time->min(), 6 * 3600, 600);
    EXPECT_NEAR(time->max(), 18 * 3600, 600);
    // The points are redrawn for the stretch later, so the test spins until the first one lies
    // inside it.
    ASSERT_TRUE(spinUntil([&] { return pv().at(0).x() >= time->min() - 1; }))
        << "the points of the zoomed stretch only";

    const double before = time->min();
    // A right drag pans: 100 pixels to the right brings in earlier hours.
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, to);
    QTest::mouseMove(view->viewport(), to + QPoint(100, 0));
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, to + QPoint(100, 0));
    EXPECT_LT(time->min(), before) << "dragged right, the earlier hours come in";

    const QPointF middle = plot.center();
    // One notch up (120) over the plot zooms in by more than a tenth of the span.
    QWheelEvent notch(middle, view->viewport()->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    const double span = time->max() - time->min();
    QApplication::sendEvent(view->viewport(), &notch);
    EXPECT_LT(time->max() - time->min(), span * 0.9);

    // A double click goes back to the whole day, 0 to 86400, and its points are redrawn from
    // second 0.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, middle.toPoint());
    EXPECT_EQ(time->min(), 0);
    EXPECT_EQ(time->max(), 86400);
    ASSERT_TRUE(spinUntil([&] { return !pv().isEmpty() && pv().at(0).x() == 0; }));
}

}  // namespace
}  // namespace brevanto
