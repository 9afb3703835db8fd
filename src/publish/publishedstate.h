// What one finished reading publishes: the fifteen readings, the charger's
// battery voltage and the six computed values as numbers, the mode, battery
// and load texts, the line's presence, the link's phase and when it was
// read, and the inverter it came from.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "acquisition/inverterfacts.h"
#include "acquisition/reading.h"
#include "link/linkstate.h"

namespace brevanto {

struct PublishedState {
    // The inverter's serial number as a topic level; empty while unknown.
    std::string inverterId;
    // The inverter's firmware version, which its device in Home Assistant
    // shows; empty while unknown.
    std::string firmware;
    // Empty until a reading has shown a number there.
    std::array<std::optional<double>, kBasicVariableCount> readings{};
    std::optional<double> chargerBatteryVoltage;
    // The second PV string, on units that have one.
    std::optional<SecondPvString> secondPv;
    std::array<std::optional<double>, kComputedValueCount> computed{};
    std::string mode;
    std::string battery;
    std::string load;
    bool linePresent = true;
    LinkPhase link = LinkPhase::Idle;
    // "2026-12-13T21:40:07+01:00": ISO 8601 with the offset from UTC; empty
    // before the first good reading.
    std::string readAt;

    bool operator==(const PublishedState&) const = default;
};

// The computed values to the watt-hour, as the window shows them, with the
// energies (the day's and the running totals) taken from `energies`: those
// a restart would resume from, so that no subscriber sees one go back.
PublishedState publishedState(const Reading& reading, const ComputedValues& energies,
                              std::string inverterId);
// With the reading's own energies, as they are counted.
inline PublishedState publishedState(const Reading& reading, std::string inverterId) {
    return publishedState(reading, reading.computed, std::move(inverterId));
}

// The mode as subscribers are given it: one of a fixed list of words.
std::string publishedMode(const std::string& mode);

// The firmware and the second PV string from what the unit said of itself.
void withFacts(PublishedState& state, const InverterFacts& facts);

// "test" in test mode; else the serial number with anything a topic level
// may not hold ('/', '+', '#', blanks, controls) made '_'.
std::string inverterTopicId(std::string_view serial, bool testMode);

// "idle", "connecting", "running" or "failed".
const char* linkPhaseName(LinkPhase phase);

}  // namespace brevanto
