// The charts' data from the files the program writes: a day's basic log
// (torn lines and all), the month's energy log, and where earlier days are.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "charts/dayseries.h"
#include "charts/logcalendar.h"
#include "charts/monthenergy.h"
#include "platform/queuedinvoker.h"
#include "platform/services.h"
#include "store/daylog.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using testing::TempDir;
using testing::writeFile;

// time, then the fifteen readings: PV input 120 V charging at 2.5 A, the
// battery at 52.1 V (the charge controller sees 52.3 V) and 64 %, output
// 430 W.
constexpr const char* kRow =
    "12:30:05,230.0,50.0,120.0,2.5,52.1[52.3],64,1,0,50.0,230.0,500,430,9,40,380";

TEST(DaySeries, ReadsTheCurvesOfADayFileAndSkipsWhatIsTorn) {
    TempDir dir;
    // There are four lines: a good row ending in CRLF, a row with no time, a row whose charging
    // current is "x", and a row cut off mid-reading. Only the first and third are kept, and no
    // problem is reported for the ones skipped.
    const std::string text =
        std::string(kRow) + "\r\n" + "not a time,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\n" +
        "13:00:00,230.0,50.0,120.0,x,52.1,64,1,0,50.0,230.0,500,430,9,40,380\n" +
        "13:00:01,230.0,50.0,120.0,2.5,5";
    writeFile(dir / "day.csv", text);
    const DaySeriesRead read = readDaySeries(dir / "day.csv");
    EXPECT_TRUE(read.problem.empty());
    ASSERT_EQ(read.series.size(), 2u);
    // 12:30:05 counts as 12*3600 + 30*60 + 5 = 45005 seconds since midnight.
    EXPECT_EQ(read.series.seconds[0], 12 * 3600 + 30 * 60 + 5);
    EXPECT_FLOAT_EQ(read.series.curve(DayCurve::SolarPower)[0], 2.5 * 52.1)
        << "the charging current times the inverter's own battery voltage";
    // "52.1[52.3]" yields the number before the bracket as the battery voltage.
    EXPECT_FLOAT_EQ(read.series.curve(DayCurve::BatteryVoltage)[0], 52.1F);
    EXPECT_FLOAT_EQ(read.series.curve(DayCurve::OutputActivePower)[0], 430);
    EXPECT_FLOAT_EQ(read.series.curve(DayCurve::BatteryCapacity)[0], 64);
    // The row with "x" keeps its place and its other curves; only the solar power that needs the
    // current becomes NaN.
    EXPECT_TRUE(std::isnan(read.series.curve(DayCurve::SolarPower)[1])) << "no number, no point";
    EXPECT_FLOAT_EQ(read.series.curve(DayCurve::BatteryCapacity)[1], 64);
}

// A unit with a second PV string: the computed log's solar power counts it,
// and the curve takes it from the row of the same time; a row the computed
// log lacks, or has no number for, keeps the basic row's own.
TEST(DaySeries, TakesTheSolarPowerFromTheComputedRowOfTheSameTime) {
    TempDir dir;
    // Three basic rows are written: 12:30:05 from kRow, and 12:30:06 and 12:30:07 each at 2.0 A
    // and 50.0 V, which gives 100 W.
    writeFile(dir / "day.csv", std::string(kRow) + "\n" +
                                   "12:30:06,230.0,50.0,120.0,2.0,50.0,64,1,0,50.0,230.0,500,"
                                   "430,9,40,380\n" +
                                   "12:30:07,230.0,50.0,120.0,2.0,50.0,64,1,0,50.0,230.0,500,"
                                   "430,9,40,380\n");
    writeFile(dir / "computed.csv",
              "12:30:05,1.250,430.250,0.000,0.000,12.500,3.000\n"
              "12:30:06,1.250,x,0.000,0.000,12.500,3.000\n");
    const DaySeriesRead read = readDaySeries(dir / "day.csv", {}, dir / "computed.csv");
    ASSERT_EQ(read.series.size(), 3u);
    // Row 12:30:05 takes 430.25 from the computed log. Row 12:30:06 has "x" there, so it keeps
    // 2.0*50.0 = 100. Row 12:30:07 is absent from the computed log, so it also keeps 100.
    EXPECT_EQ(std::vector<float>(read.series.curve(DayCurve::SolarPower).begin(),
                                 read.series.curve(DayCurve::SolarPower).end()),
              (std::vector<float>{430.25F, 100, 100}));

    writeFile(dir / "shifted.csv", "12:30:06,1.250,430.250,0.000,0.000,12.500,3.000\n");
    EXPECT_FLOAT_EQ(readDaySeries(dir / "day.csv", {}, dir / "shifted.csv")
                        .series.curve(DayCurve::SolarPower)[0],
                    2.5 * 52.1)
        << "another row's time: not this row's power";
    // A computed log that does not exist is no problem; every row keeps its basic value of
    // 2.5*52.1 = 130.25.
    EXPECT_FLOAT_EQ(readDaySeries(dir / "day.csv", {}, dir / "missing.csv")
                        .series.curve(DayCurve::SolarPower)[0],
                    2.5 * 52.1);
}

TEST(DaySeries, SaysWhyAFileGivesNoCurves) {
    TempDir dir;
    // A missing file and one that exists but cannot be read, here a directory, give different
    // problems.
    EXPECT_EQ(readDaySeries(dir / "missing.csv").problem, "No readings were logged on this day.");
    std::filesystem::create_directory(dir / "folder.csv");
    EXPECT_EQ(readDaySeries(dir / "folder.csv").problem, "The day's log file cannot be read.");
}

TEST(DaySeries, ReadsTwelveHourTimes) {
    DaySeries series;
    std::string row = kRow;
    // row.substr(8) drops kRow's "12:30:05" and keeps the comma and readings, so only the time
    // differs.
    EXPECT_TRUE(series.addLine("01:15:00 PM" + row.substr(8)));
    EXPECT_TRUE(series.addLine("12:00:00 AM" + row.substr(8)));
    EXPECT_FALSE(series.addLine("25:00:00" + row.substr(8)));
    ASSERT_EQ(series.size(), 2u);
    // "01:15:00 PM" gives 13:15, which is 47700 seconds; "12:00:00 AM" is midnight, 0.
    EXPECT_EQ(series.seconds[0], 13 * 3600 + 15 * 60);
    EXPECT_EQ(series.seconds[1], 0);
}

TEST(MonthEnergy, TakesEachDaysLastLineOfTheMonth) {
    TempDir dir;
    // Day 1 has two lines and its later one wins. The February line lies outside the month asked
    // for, and the torn 04.03 line is dropped. That leaves days 1 and 3.
    writeFile(dir / "month.csv",
              "01.03.2015,1.500,0.200,0.180,100.000,20.000\n"
              "01.03.2015,4.250,0.900,0.800,102.750,20.600\n"
              "28.02.2015,9.000,9.000,9.000,90.000,9.000\n"
              "03.03.2015,2.000,0.100,0.090,104.750,20.690\n"
              "04.03.2015,3.0");
    const DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    const MonthEnergyRead read = readMonthEnergy(dir / "month.csv", format, 2015, 3);
    EXPECT_TRUE(read.problem.empty());
    ASSERT_EQ(read.days.size(), 2u);
    EXPECT_EQ(read.days[0].day, 1);
    EXPECT_DOUBLE_EQ(read.days[0].solar, 4.25);
    // The line energy is the fourth column, 0.800 on day 1's last line.
    EXPECT_DOUBLE_EQ(read.days[0].line, 0.8);
    EXPECT_EQ(read.days[1].day, 3);
    EXPECT_EQ(readMonthEnergy(dir / "none.csv", format, 2015, 3).problem,
              "No energy was logged in this month.");
}

// The paths are the ones the logs themselves write to.
TEST(LogCalendar, FindsTheDaysTheBasicLogWasWrittenOn) {
    TempDir dir;
    testing::ManualClock clock;
    testing::RecordingPrompts prompts;
    testing::RecordingEventSink events;
    QueuedInvoker invoker;
    const DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    const Services services{clock, format, prompts, invoker, events, dir.path()};
    // The Log folder is created before the DayLog writes into it.
    std::filesystem::create_directory(dir / "Log");
    DayLog basic(basicLogKind(), services);
    std::vector<LocalDate> days;
    // The days are written newest first and across a year's end, so the sorted comparison below
    // shows the order comes from the function, not from the writing.
    for (int day = 12; day >= 1; --day) {
        days.push_back({2015, 4, day});
    }
    days.push_back({2014, 12, 9});
    days.push_back({2015, 3, 31});
    for (const LocalDate& day : days) {
        basic.Name(day);
        EXPECT_EQ(basic.currentPath(), basicLogFile(day));
        EXPECT_TRUE(basic.Write());
    }
    // Neither an empty day folder nor a folder whose name is not a number may count as a day.
    basic.Name(LocalDate{2015, 4, 13});  // its folders made, no file yet
    std::filesystem::create_directories(dir / "Log" / "LogVariables" / "2015" / "notes");
    std::sort(days.begin(), days.end());
    EXPECT_EQ(daysWithBasicLog(dir.path()), days) << "oldest first";
    // The path is relative, and the month is not zero-padded.
    EXPECT_EQ(energyLogFile(2015, 3),
              std::filesystem::path("Log/LogEnergy/2015/3/EnergyLog_3-2015.csv"));
}

}  // namespace
}  // namespace brevanto
