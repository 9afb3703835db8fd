/*
 * Builds the state that one finished reading publishes. Its readings and charger voltage are
 * copied. Its computed values are rounded as the window shows them, with the energies taken from a
 * separate set. Its mode is narrowed to a fixed word list, and its time becomes ISO 8601 text.
 * withFacts adds the firmware and the second PV string afterwards.
 */
#include "publish/publishedstate.h"

#include <algorithm>
#include <cctype>

#include "platform/zonetime.h"

namespace brevanto {

PublishedState publishedState(const Reading& reading, const ComputedValues& energies,
                              std::string inverterId) {
    PublishedState state;
    state.inverterId = std::move(inverterId);
    state.readings = reading.basic;
    state.chargerBatteryVoltage = reading.chargerBatteryVoltage;
    ComputedValues published = energies;
    // Solar power is a power, not an energy, so it always comes from the reading itself, even when
    // the energies come from elsewhere.
    published.SolarPower = reading.computed.SolarPower;
    const auto computed = computedAsShown(published);
    std::copy(computed.begin(), computed.end(), state.computed.begin());
    state.mode = publishedMode(reading.mode);
    state.battery = reading.batteryState;
    state.load = reading.energySource;
    state.linePresent = reading.linePresent;
    state.link = reading.link;
    if (reading.readAt) {
        state.readAt = iso8601DateTime(*reading.readAt);
    }
    return state;
}

// A letter the program does not know shows as "Unknown (X)" in the window;
// subscribers take the mode from a fixed list of words.
std::string publishedMode(const std::string& mode) {
    return mode.starts_with(std::string(kUnknown) + " (") ? kUnknown : mode;
}

void withFacts(PublishedState& state, const InverterFacts& facts) {
    state.firmware = facts.firmware;
    state.secondPv = facts.secondPv;
}

std::string inverterTopicId(std::string_view serial, bool testMode) {
    if (testMode) {
        return "test";
    }
    std::string id(serial);
    std::replace_if(
        id.begin(), id.end(),
        [](char c) {
            // The cast comes first because isalnum on a negative char value is undefined. For
            // example, "PIP/48 MS" becomes "PIP_48_MS", and an empty serial gives an empty id.
            const auto byte = static_cast<unsigned char>(c);
            return !(std::isalnum(byte) || c == '-' || c == '_');
        },
        '_');
    return id;
}

const char* linkPhaseName(LinkPhase phase) {
    switch (phase) {
        case LinkPhase::Idle:
            return "idle";
        case LinkPhase::Connecting:
            return "connecting";
        case LinkPhase::Running:
            return "running";
        case LinkPhase::Failed:
            return "failed";
    }
    // Reached only for a value outside the four enumerators.
    return "idle";
}

}  // namespace brevanto
