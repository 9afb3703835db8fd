// The chart's solar power is the panel's: a real cycle reads the simulator's
// reply, the panel's texts are made from that reading, the day's row is
// taken from the same texts as the sampling takes it, and the curve's point
// for that row shows the figure the panel showed.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "acquisition/displaytexts.h"
#include "acquisition/measurementcycle.h"
#include "charts/dayseries.h"
#include "platform/numberformat.h"
#include "platform/queuedinvoker.h"
#include "support/lineservices.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/simprocess.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

constexpr std::size_t kSolarPowerPanel = 1;

struct RowCase {
    const char* name;
    // The reply's PV charging current, battery voltage and the charge
    // controller's battery voltage, as the unit sends them.
    const char* pvCurrent;
    const char* battery;
    const char* chargerBattery;
    const char* panel;
};

// A main-values reply with these three fields; the PV side itself shows
// 224.7 V, which the solar power does not take.
std::string qpigsCommand(const RowCase& row) {
    return std::string("qpigs 231.4 50.0 230.0 50.0 0322 0205 005 422 ") + row.battery +
           " 012 100 0056 " + row.pvCurrent + " 224.7 " + row.chargerBattery +
           " 00000 00010110 00 00 00473 010";
}

class SolarPowerCurveTest : public ::testing::Test, protected testing::LineServices {
protected:
    SolarPowerCurveTest() {
        linkState.setPhase(LinkPhase::Running);
        cycle.configure({0, ""});
    }

    // Exactly one cycle, on a thread of its own, as the reading thread runs it.
    void runOneCycle() {
        ASSERT_TRUE(testing::runBesideInbox([&] { cycle.ReadInverter(); }, invoker));
    }

    testing::SimProcess sim;
    MeasurementCycle cycle{services, link, linkState};
};

TEST_F(SolarPowerCurveTest, EachRowsPointIsThePowerItsPanelShowed) {
    const RowCase rows[] = {
        {"a 48 V bank charging", "0021", "53.20", "53.45", "1117.200"},
        {"a current with a decimal", "02.1", "52.10", "52.20", "109.410"},
        {"no sun", "0000", "48.00", "48.10", "0.000"},
        {"the charger blind to the battery", "0039", "54.99", "00.00", "2144.610"},
        {"a 24 V bank", "0007", "26.85", "26.90", "187.950"},
    };
    ASSERT_EQ(link.open(sim.linkPath().string()), 0);
    DaySeries day;
    for (const RowCase& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(sim.command(qpigsCommand(row)), "ok");
        runOneCycle();
        const DisplayTexts panels = displayTexts(cycle.reading());
        ASSERT_EQ(panels.computed[kSolarPowerPanel], row.panel);

        // The basic log's row: the time, then what the fifteen panels show.
        std::vector<std::string_view> cells = {"12:00:00"};
        cells.insert(cells.end(), panels.basic.begin(), panels.basic.end());
        ASSERT_TRUE(day.addRow(cells));
        const float point = day.curve(DayCurve::SolarPower).back();
        EXPECT_EQ(formatFixed(point, 3), panels.computed[kSolarPowerPanel])
            << "battery panel " << panels.basic[kBatteryVoltage - 1];
    }
}

}  // namespace
}  // namespace brevanto
