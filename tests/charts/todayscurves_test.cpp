// Today's curves follow the basic table: each new row once, and a fresh
// start when the table is emptied at the day change; the solar power comes
// from the computed table's row of the same time once it is there.
#include "charts/todayscurves.h"

#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "onechangezone.h"
#include "support/manualclock.h"

namespace brevanto {
namespace {

// Every reading 1, but the PV side's charging current.
void addRow(LogTable& table, std::string_view time, std::string_view pvAmps) {
    std::vector<std::string_view> cells(16, "1");
    cells[0] = time;
    cells[4] = pvAmps;
    table.addRow(cells, "Day = 1.1.2015", table.rows().rowCount() + 1);
}

void addComputedRow(LogTable& table, std::string_view time, std::string_view solarPower) {
    std::vector<std::string_view> cells{time, "0.5", solarPower, "0", "0", "1", "1"};
    table.addRow(cells, "Day = 1.1.2015", table.rows().rowCount() + 1);
}

TEST(TodaysCurves, FollowsTheRowsAsTheyComeAndStartsAgainWhenEmptied) {
    LogTable table(16, "VariablesList");
    LogTable computed(7, "ComputedList");
    addRow(table, "08:00:00", "100");
    TodaysCurves curves(table, computed);
    int told = 0;
    const Subscription subscription = curves.addChangeListener([&] { ++told; });
    EXPECT_EQ(curves.read([](const DaySeries& s) { return s.size(); }), 1u)
        << "rows already there are taken";

    addRow(table, "08:00:01", "200");
    addRow(table, "08:00:02", "300");
    EXPECT_EQ(told, 2);
    EXPECT_EQ(curves.read([](const DaySeries& s) { return s.curve(DayCurve::SolarPower)[2]; }),
              300);

    table.empty();
    EXPECT_EQ(curves.read([](const DaySeries& s) { return s.size(); }), 0u);
    addRow(table, "00:00:01", "50");
    EXPECT_EQ(curves.read([](const DaySeries& s) { return s.seconds; }), std::vector<float>{1});

    // Reloaded from a file: the rows replaced in place, then one word.
    table.rows().clear();
    table.rows().addLine("06:00:00,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
    table.rows().addLine("06:00:01,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
    table.changed();
    EXPECT_EQ(curves.read([](const DaySeries& s) { return s.seconds; }),
              (std::vector<float>{21600, 21601}));
}

// The day the clocks go back, then the day after it: the curves take each
// day's rules as its rows start.
TEST(TodaysCurves, PlaceTheRowsOnTheDayTheClockShowsAsTheyStart) {
    testing::ManualClock clock({testing::kFallBackDay, {0, 0, 0, 0}});
    const testing::OneChangeZone zone = testing::europeFallingBack();
    LogTable table(16, "VariablesList");
    addRow(table, "02:59:59", "100");
    LogTable computed(7, "ComputedList");
    TodaysCurves curves(table, computed, clock, zone);
    addRow(table, "02:00:00", "100");
    EXPECT_EQ(curves.read([](const DaySeries& s) { return s.seconds; }),
              (std::vector<float>{10799, 10800}))
        << "the second pass of 02:00";
    EXPECT_EQ(curves.read([](const DaySeries& s) { return s.timeline().length(); }), 90000);

    clock.set({{2024, 10, 28}, {0, 0, 0, 0}});
    table.empty();
    addRow(table, "02:59:59", "100");
    addRow(table, "02:00:00", "100");
    EXPECT_EQ(curves.read([](const DaySeries& s) { return s.seconds; }),
              (std::vector<float>{10799, 7200}))
        << "an ordinary day: a clock set back is only that";
}

// As the sampling adds them: the basic row, then the computed row with the
// solar power that counts a second string. A row left out of the curves
// does not shift the later ones' powers; a computed row of another time
// (a reload that found only one file) gives none.
TEST(TodaysCurves, TakeTheSolarPowerFromTheComputedRowThatFollows) {
    LogTable table(16, "VariablesList");
    LogTable computed(7, "ComputedList");
    TodaysCurves curves(table, computed);
    const auto solar = [&] {
        return curves.read([](const DaySeries& s) {
            return std::vector<float>(s.curve(DayCurve::SolarPower).begin(),
                                      s.curve(DayCurve::SolarPower).end());
        });
    };
    addRow(table, "08:00:00", "100");
    EXPECT_EQ(solar(), std::vector<float>{100});
    addComputedRow(computed, "08:00:00", "250.500");
    EXPECT_EQ(solar(), std::vector<float>{250.5F});

    addRow(table, "no time", "7");
    addComputedRow(computed, "no time", "7");
    addRow(table, "08:00:02", "100");
    addComputedRow(computed, "08:00:02", "300.000");
    addRow(table, "08:00:03", "100");
    addComputedRow(computed, "08:00:09", "999.000");
    EXPECT_EQ(solar(), (std::vector<float>{250.5F, 300, 100}));
}

}  // namespace
}  // namespace brevanto
