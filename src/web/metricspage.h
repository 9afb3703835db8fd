// "/metrics" in Prometheus' text format: one gauge per quantity of the last
// reading in its base unit, the day's energies, the running totals as
// counters in joules, when the last reading was made, what program and
// inverter these are, the link's state, and counters of finished cycles,
// failed exchanges by their cause, reconnects and web requests. A scrape is
// rendered from one copy of the values, so it never waits for the program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/basicvariables.h"
#include "acquisition/inverteridentity.h"

namespace brevanto {

// The numbers of one reading, in the units the inverter gives them: what is
// only true while the reading is recent.
struct RecentReading {
    // Basic readings 1 to 15 at index 0 to 14; none where the unit sent no number.
    std::array<std::optional<double>, kBasicVariableCount> basic{};
    std::optional<double> chargerBatteryVoltage;
    double solarPowerWatts = 0;
    // Since the last day change.
    double solarEnergyTodayKwh = 0;
    double lineActiveEnergyTodayKwh = 0;
    double lineApparentEnergyTodayKvah = 0;
    // Each problem the unit's warning word carries, by key, and whether it
    // is on; the number of faults on. Empty before the unit said.
    std::vector<std::pair<std::string, bool>> problems;
    int activeFaults = 0;
    // The second PV string, on units that have one.
    std::optional<SecondPvString> secondPv;
};

// The unit's own energy counters, in Wh, where it answers them.
struct UnitCounters {
    std::optional<double> pvTotalWh;
    std::optional<double> pvTodayWh;
    std::optional<double> loadTotalWh;
    std::optional<double> loadTodayWh;
};

struct RunningTotals {
    double solarKwh = 0;
    double lineKwh = 0;
};

struct MetricsValues {
    // None before the first reading and while the last one is too old to
    // stand for the inverter now: its series are then absent, not stale.
    std::optional<RecentReading> reading;
    // Counters, shown from the first reading on, however old it grows.
    std::optional<RunningTotals> totals;
    std::optional<double> lastReadingUnixSeconds;
    std::string programVersion;
    // Empty until the inverter has told it.
    std::string inverterSerial;
    std::string inverterFirmware;
    std::string inverterModel;
    UnitCounters unitCounters;
    bool connected = false;
    std::uint64_t cycles = 0;
    std::uint64_t reconnects = 0;
    std::uint64_t exchangesNotSent = 0;
    std::uint64_t exchangesWithoutReply = 0;
    std::uint64_t exchangesWithBadReply = 0;
    std::uint64_t webRequests = 0;
};

inline constexpr const char* kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

std::string renderMetrics(const MetricsValues& values);

}  // namespace brevanto
