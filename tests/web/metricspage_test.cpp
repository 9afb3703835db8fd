// The scrape's text: each quantity under its own name in its base unit,
// percentages as ratios, energies in joules with the totals as counters,
// the program's and the inverter's identity, and nothing of a reading that
// is not there.
#include "web/metricspage.h"

#include <cmath>

#include <gtest/gtest.h>

#include "metricsscrape.h"

namespace brevanto {
namespace {

using testing::hasMetric;
using testing::sampleOf;

// The unit's figures as a reading makes them, battery 53.20 V at the
// inverter and 53.45 V at the charger.
MetricsValues aFullReading() {
    MetricsValues values;
    // emplace() creates the reading that the renderer needs in order to emit any live quantity.
    RecentReading& reading = values.reading.emplace();
    // The fifteen basic figures are given positionally, in the order of the cases below. Capacity
    // 85 becomes the ratio 0.85 and load 7 becomes 0.07.
    reading.basic = {231.4, 49.9, 92.5, 6.0, 53.2, 85, 12, 3, 50.1, 230.0, 322, 205, 7, 41, 392};
    // A second battery voltage is taken at the charger. It is emitted under the same name with
    // source="charger".
    reading.chargerBatteryVoltage = 53.45;
    reading.solarPowerWatts = 319.2;
    reading.solarEnergyTodayKwh = 1.5;
    reading.lineActiveEnergyTodayKwh = 0.25;
    reading.lineApparentEnergyTodayKvah = 0.375;
    // The running totals are in kWh. The scrape multiplies them by 3.6e6 to give joules.
    values.totals = RunningTotals{1234.567, 89.012};
    values.lastReadingUnixSeconds = 1425733331.25;
    values.programVersion = "1.1.7.1";
    values.inverterSerial = "92931701100078";
    values.connected = true;
    values.cycles = 12;
    // Only no-reply failures are counted here, so the bad_reply series below must read 0.
    values.exchangesWithoutReply = 2;
    values.webRequests = 5;
    return values;
}

void expectSample(const std::string& scrape, const std::string& series, double expected) {
    const std::optional<double> value = sampleOf(scrape, series);
    ASSERT_TRUE(value) << series << " is missing from\n" << scrape;
    // The tolerance is relative, 1e-12 of the expected value. An expected value of 0 therefore has
    // to match exactly.
    EXPECT_NEAR(*value, expected, std::abs(expected) * 1e-12) << series;
}

TEST(MetricsPageTest, EveryQuantityHasItsOwnNameInItsBaseUnit) {
    const std::string scrape = renderMetrics(aFullReading());
    struct Case {
        const char* series;
        double expected;
    };
    // Units convert by fixed factors: 1.5 kWh becomes 5.4e6 J, 0.25 kWh becomes 0.9e6 J, and 0.375
    // kVAh becomes 1.35e6 VA·s.
    const Case cases[] = {
        {"brevanto_ac_input_voltage_volts", 231.4},
        {"brevanto_ac_input_frequency_hertz", 49.9},
        {"brevanto_pv_input_voltage_volts", 92.5},
        {"brevanto_pv_input_current_amperes", 6.0},
        {"brevanto_battery_voltage_volts{source=\"inverter\"}", 53.2},
        {"brevanto_battery_voltage_volts{source=\"charger\"}", 53.45},
        {"brevanto_battery_capacity_ratio", 0.85},
        {"brevanto_battery_charge_current_amperes", 12},
        {"brevanto_battery_discharge_current_amperes", 3},
        {"brevanto_output_frequency_hertz", 50.1},
        {"brevanto_output_voltage_volts", 230.0},
        {"brevanto_output_apparent_power_voltamperes", 322},
        {"brevanto_output_active_power_watts", 205},
        {"brevanto_output_load_ratio", 0.07},
        {"brevanto_heatsink_temperature_celsius", 41},
        {"brevanto_bus_voltage_volts", 392},
        {"brevanto_solar_power_watts", 319.2},
        {"brevanto_solar_energy_today_joules", 5.4e6},
        {"brevanto_line_energy_today_joules", 0.9e6},
        {"brevanto_line_apparent_energy_today_voltampere_seconds", 1.35e6},
        {"brevanto_solar_energy_joules_total", 1234.567 * 3.6e6},
        {"brevanto_line_energy_joules_total", 89.012 * 3.6e6},
        {"brevanto_last_reading_timestamp_seconds", 1425733331.25},
        {"brevanto_build_info{version=\"1.1.7.1\"}", 1},
        {"brevanto_inverter_info{serial=\"92931701100078\"}", 1},
        {"brevanto_link_connected", 1},
        {"brevanto_cycles_total", 12},
        {"brevanto_exchange_failures_total{cause=\"no_reply\"}", 2},
        {"brevanto_exchange_failures_total{cause=\"bad_reply\"}", 0},
        {"brevanto_web_requests_total", 5},
    };
    for (const Case& c : cases) {
        expectSample(scrape, c.series, c.expected);
    }
    // Neither brevanto_reading nor brevanto_computed may appear as a metric in the scrape.
    EXPECT_FALSE(hasMetric(scrape, "brevanto_reading"));
    EXPECT_FALSE(hasMetric(scrape, "brevanto_computed"));
    // Running promtool checks the scrape against the exposition format. An empty string means it
    // had no complaints.
    EXPECT_EQ(testing::promtoolComplaints(scrape), "");
}

TEST(MetricsPageTest, TheTotalsAreCountersAndTheDaysEnergiesGauges) {
    const std::string scrape = renderMetrics(aFullReading());
    for (const char* type :
         {"brevanto_solar_energy_joules_total counter", "brevanto_line_energy_joules_total counter",
          "brevanto_solar_energy_today_joules gauge", "brevanto_line_energy_today_joules gauge",
          "brevanto_line_apparent_energy_today_voltampere_seconds gauge"}) {
        // The newline on each side keeps one metric's TYPE line from matching inside a longer
        // name.
        EXPECT_NE(scrape.find(std::string("\n# TYPE ") + type + "\n"), std::string::npos) << type;
    }
}

TEST(MetricsPageTest, WithoutARecentReadingOnlyTheCountersAndTheIdentityRemain) {
    MetricsValues values = aFullReading();
    // Dropping the reading removes the live quantities and the day's energies. The totals, the
    // timestamp and the identity remain.
    values.reading.reset();
    const std::string scrape = renderMetrics(values);
    for (const char* gone :
         {"brevanto_ac_input_voltage_volts", "brevanto_battery_voltage_volts",
          "brevanto_output_load_ratio", "brevanto_solar_power_watts",
          "brevanto_solar_energy_today_joules", "brevanto_line_energy_today_joules",
          "brevanto_line_apparent_energy_today_voltampere_seconds"}) {
        EXPECT_FALSE(hasMetric(scrape, gone)) << gone;
    }
    for (const char* kept :
         {"brevanto_solar_energy_joules_total", "brevanto_line_energy_joules_total",
          "brevanto_last_reading_timestamp_seconds", "brevanto_build_info",
          "brevanto_inverter_info", "brevanto_cycles_total", "brevanto_link_connected"}) {
        EXPECT_TRUE(hasMetric(scrape, kept)) << kept;
    }
    EXPECT_EQ(testing::promtoolComplaints(scrape), "");
}

TEST(MetricsPageTest, WhatIsNotKnownIsLeftOutRatherThanShownAsZero) {
    MetricsValues values = aFullReading();
    // Index 1 of the basic figures is the AC input frequency, so its series must vanish while
    // index 0's voltage stays.
    values.reading->basic[1].reset();
    values.reading->chargerBatteryVoltage.reset();
    values.inverterSerial.clear();
    // With no totals, the counters are left out instead of being shown as zero.
    values.totals.reset();
    values.lastReadingUnixSeconds.reset();
    const std::string scrape = renderMetrics(values);
    EXPECT_FALSE(hasMetric(scrape, "brevanto_ac_input_frequency_hertz"));
    EXPECT_FALSE(sampleOf(scrape, "brevanto_battery_voltage_volts{source=\"charger\"}"));
    // A missing charger voltage leaves the series from the inverter untouched.
    EXPECT_TRUE(sampleOf(scrape, "brevanto_battery_voltage_volts{source=\"inverter\"}"));
    EXPECT_FALSE(hasMetric(scrape, "brevanto_inverter_info"));
    EXPECT_FALSE(hasMetric(scrape, "brevanto_solar_energy_joules_total"));
    EXPECT_FALSE(hasMetric(scrape, "brevanto_last_reading_timestamp_seconds"));
    EXPECT_TRUE(hasMetric(scrape, "brevanto_ac_input_voltage_volts"));
}

}  // namespace
}  // namespace brevanto
