// What the scrape is given of the reading the display shows: its series
// while it is recent and none once it has outlived three measuring
// intervals (30 s at least), the totals and its time kept, and everything
// again with the next reading.
#include "hub/metricsfeed.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "metricsscrape.h"
#include "support/machinezone.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;
using testing::hasMetric;
using testing::sampleOf;

// The fixture builds the feed from parts the test drives directly. A manual clock is used, and a
// listener list stands in for the display. A measuring timer's interval sets a reading's life, and
// lambdas read the cycle count and the durable energies.
class MetricsFeedTest : public ::testing::Test {
protected:
    // A reading made now, as the display shows it.
    Reading readingNow(double acVoltage = 231.4) const {
        Reading reading;
        // The AC voltage is a parameter so that each reading can carry a distinct value, as the
        // threaded test needs.
        reading.basic[0] = acVoltage;
        reading.chargerBatteryVoltage = 53.45;
        reading.computed.SolarEnergy = 0.12345;
        reading.computed.SolarPower = 320;
        reading.computed.TotalSolar = 2.5;
        reading.computed.TotalLine = 0.75;
        // The reading's age is counted from this moment on the manual clock.
        reading.readAt = clock.now();
        return reading;
    }
    // Renders one snapshot from values(), so each scrape sees a single consistent state.
    std::string scrape() const { return renderMetrics(feed.values()); }
    bool readingShown() const { return hasMetric(scrape(), "brevanto_ac_input_voltage_volts"); }

    testing::ManualClock clock;
    Listeners<Reading> shown;
    // Starts at 1000 ms, whose three intervals fall under the 30 s floor.
    CoreTimer measuringTimer{1000};
    ExchangeFailures failures;
    LinkState linkState;
    int cycles = 0;
    // Set: the energies as a restart would resume them.
    std::optional<ComputedValues> durable;
    testing::RecordingEventSink events;
    testing::RecordingPrompts prompts;
    QueuedInvoker invoker;
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    Services services{clock, format, prompts, invoker, events, {}};
    InverterKnowledge knowledge{services};
    // The durable lambda falls back to the reading's own computed values while durable is unset.
    // The version string is the one that appears in the build_info label.
    MetricsFeed feed{
        clock,
        {shown, measuringTimer, failures, linkState, [this] { return cycles; }, [] { return 0; },
         "1.1.7.1", [this](const ComputedValues& live) { return durable.value_or(live); },
         knowledge}};
};

TEST_F(MetricsFeedTest, AReadingsSeriesLastThreeIntervalsAndAtLeastThirtySeconds) {
    struct Case {
        int intervalMs;
        std::chrono::milliseconds life;
    };
    // Each case's life is three intervals, but never less than 30 s. So 1000 and 10000 ms give 30
    // s, 20000 ms gives 60 s, and 3600000 ms gives 3 h.
    const Case cases[] = {
        {1000, 30s}, {5000, 30s}, {10000, 30s}, {20000, 60s}, {3600000, 3h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intervalMs);
        measuringTimer.setInterval(c.intervalMs);
        const Reading reading = readingNow();
        shown.notify(reading);
        // One millisecond short of its life, the reading must still be shown.
        clock.advance(c.life - 1ms);
        EXPECT_TRUE(readingShown());
        // Shown again between cycles, it is no newer than it was.
        shown.notify(reading);
        clock.advance(1ms);
        const std::string aged = scrape();
        for (const char* gone :
             {"brevanto_ac_input_voltage_volts", "brevanto_battery_voltage_volts",
              "brevanto_solar_power_watts", "brevanto_solar_energy_today_joules"}) {
            EXPECT_FALSE(hasMetric(aged, gone)) << gone;
        }
        // The totals and the reading's time outlive the live series.
        EXPECT_TRUE(hasMetric(aged, "brevanto_solar_energy_joules_total"));
        EXPECT_TRUE(hasMetric(aged, "brevanto_last_reading_timestamp_seconds"));

        // readingNow() stamps the current clock time, so the series return at once.
        shown.notify(readingNow());
        EXPECT_TRUE(readingShown()) << "a new reading brings the series back";
    }
}

TEST_F(MetricsFeedTest, BeforeTheFirstReadingNothingOfOneIsShownNotEvenTheTotals) {
    Reading beforeAnyReading = readingNow();
    // A reading with no readAt stands for one never taken. Only the cycle count and the build info
    // may then appear.
    beforeAnyReading.readAt.reset();
    // The cycle count comes through the lambda, so 3 must appear as cycles_total.
    cycles = 3;
    shown.notify(beforeAnyReading);
    const std::string scrape = this->scrape();
    EXPECT_FALSE(hasMetric(scrape, "brevanto_ac_input_voltage_volts"));
    EXPECT_FALSE(hasMetric(scrape, "brevanto_solar_energy_joules_total"));
    EXPECT_FALSE(hasMetric(scrape, "brevanto_last_reading_timestamp_seconds"));
    EXPECT_FALSE(hasMetric(scrape, "brevanto_inverter_info"));
    EXPECT_EQ(sampleOf(scrape, "brevanto_cycles_total"), 3);
    EXPECT_EQ(sampleOf(scrape, "brevanto_build_info{version=\"1.1.7.1\"}"), 1);
}

TEST_F(MetricsFeedTest, EnergiesAreTheComputedValuesAsThePanelsShowThem) {
    shown.notify(readingNow());
    const std::string scrape = this->scrape();
    // 0.12345 kWh shows as 0.123.
    EXPECT_EQ(sampleOf(scrape, "brevanto_solar_energy_today_joules"), 0.123 * 3.6e6);
    EXPECT_EQ(sampleOf(scrape, "brevanto_solar_energy_joules_total"), 2.5 * 3.6e6);
    EXPECT_EQ(sampleOf(scrape, "brevanto_line_energy_joules_total"), 0.75 * 3.6e6);
    EXPECT_EQ(sampleOf(scrape, "brevanto_solar_power_watts"), 320);
    EXPECT_EQ(sampleOf(scrape, "brevanto_battery_voltage_volts{source=\"charger\"}"), 53.45);
}

// A scraper must never see a total that the run after a kill starts below.
TEST_F(MetricsFeedTest, TheEnergiesAreThoseARestartWouldResumeFrom) {
    // These differ from readingNow()'s computed values, for example 2.4 against 2.5 kWh total, so
    // the scrape shows which source it uses.
    durable = ComputedValues{.SolarEnergy = 0.1,
                             .SolarPower = 320,
                             .LineEnergyApp = 0.02,
                             .LineEnergyAct = 0.01,
                             .TotalSolar = 2.4,
                             .TotalLine = 0.7};
    shown.notify(readingNow());
    const std::string scrape = this->scrape();
    EXPECT_EQ(sampleOf(scrape, "brevanto_solar_energy_today_joules"), 0.1 * 3.6e6);
    EXPECT_EQ(sampleOf(scrape, "brevanto_solar_energy_joules_total"), 2.4 * 3.6e6);
    EXPECT_EQ(sampleOf(scrape, "brevanto_line_energy_joules_total"), 0.7 * 3.6e6);
}

TEST_F(MetricsFeedTest, TheInverterAndTheLinkAreAskedAtTheScrape) {
    shown.notify(readingNow());
    // Set after the reading was shown, yet still expected in the scrape, so these are read at
    // scrape time.
    linkState.setInverterSerial("92931701100078");
    linkState.setPhase(LinkPhase::Running);
    failures.badReply = 4;
    const std::string scrape = this->scrape();
    EXPECT_EQ(sampleOf(scrape, "brevanto_inverter_info{serial=\"92931701100078\"}"), 1);
    EXPECT_EQ(sampleOf(scrape, "brevanto_link_connected"), 1);
    EXPECT_EQ(sampleOf(scrape, "brevanto_exchange_failures_total{cause=\"bad_reply\"}"), 4);
}

// What the unit says of itself: its problems and its second string are as
// live as the reading, its identity and its own counters are not.
TEST_F(MetricsFeedTest, TheUnitsProblemsGoWithTheReadingAndItsBooksStay) {
    const InverterProblem low{12, "battery_low_alarm", "Battery low alarm", ProblemKind::Warning};
    const InverterProblem hot{9, "over_temperature", "Over temperature", ProblemKind::Fault};
    // Of the two problems given, only the one also in the last list reads 1, and the fault count
    // is 1.
    knowledge.takeWarnings({32, {low, hot}, {hot}});
    knowledge.takeSecondPv(SecondPvString{1.0, 202.0, 205});
    knowledge.takeFirmware("00040.09");
    knowledge.takeCounters({.pvTotal = 1200, .pvToday = 300, .loadTotal = {}, .loadToday = {}});
    linkState.setInverterSerial("92931701100078");
    shown.notify(readingNow());
    std::string scrape = this->scrape();
    EXPECT_EQ(sampleOf(scrape, "brevanto_inverter_warning{name=\"battery_low_alarm\"}"), 0);
    EXPECT_EQ(sampleOf(scrape, "brevanto_inverter_warning{name=\"over_temperature\"}"), 1);
    EXPECT_EQ(sampleOf(scrape, "brevanto_inverter_faults"), 1);
    EXPECT_EQ(sampleOf(scrape, "brevanto_pv2_input_power_watts"), 205);
    // The unit's counter of 1200 is converted at 3600 J each, giving 4320000 J.
    EXPECT_EQ(sampleOf(scrape, "brevanto_inverter_pv_energy_joules_total"), 1200 * 3600);
    EXPECT_EQ(
        sampleOf(scrape, "brevanto_inverter_info{firmware=\"00040.09\",serial=\"92931701100078\"}"),
        1);
    EXPECT_EQ(testing::promtoolComplaints(scrape), "");

    // Aging the reading past the shortest life drops the warnings and the second string, but not
    // the unit's own counters.
    clock.advance(MetricsFeed::kShortestReadingLife);
    scrape = this->scrape();
    EXPECT_FALSE(hasMetric(scrape, "brevanto_inverter_warning"));
    EXPECT_FALSE(hasMetric(scrape, "brevanto_pv2_input_power_watts"));
    EXPECT_TRUE(hasMetric(scrape, "brevanto_inverter_pv_energy_joules_total"));
}

// The zone is the machine's, which follows TZ.
class ReadingTimestampTest : public MetricsFeedTest {
private:
    // Held as a member so the zone stays set for each test in this fixture.
    testing::MachineZone m_zone{"Europe/Rome"};
};

TEST_F(ReadingTimestampTest, TheLastReadingsTimeIsUnixTime) {
    // 13:02:11.25 UTC in winter, 16:02:11 UTC in summer.
    clock.set({{2015, 3, 7}, {14, 2, 11, 250}});
    shown.notify(readingNow());
    // The quarter second of 250 ms survives as .25 in the timestamp.
    EXPECT_EQ(sampleOf(scrape(), "brevanto_last_reading_timestamp_seconds"), 1425733331.25);
    clock.set({{2015, 7, 7}, {18, 2, 11, 0}});
    shown.notify(readingNow());
    EXPECT_EQ(sampleOf(scrape(), "brevanto_last_reading_timestamp_seconds"), 1436284931);
}

// A scrape on a connection thread while the main thread shows reading
// after reading sees the parts of one reading, never of two.
TEST_F(MetricsFeedTest, AScrapeOnAnotherThreadSeesOneReadingWhole) {
    std::atomic<bool> done{false};
    // Each reading carries i both as its AC voltage and as its solar total. A snapshot mixing two
    // readings would show two different numbers. ASSERT_EQ in this lambda only leaves the lambda.
    std::thread scraper([&] {
        while (!done) {
            const MetricsValues values = feed.values();
            if (values.reading && values.totals) {
                ASSERT_EQ(values.reading->basic[0], values.totals->solarKwh);
            }
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // Advancing one second before each reading keeps every reading fresh, so the scraper keeps
        // seeing both parts.
        clock.advance(1s);
        Reading reading = readingNow(i);
        reading.computed.TotalSolar = i;
        shown.notify(reading);
    }
    done = true;
    scraper.join();
}

}  // namespace
}  // namespace brevanto
