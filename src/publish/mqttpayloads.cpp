/*
 * Builds the JSON text of the state message, of its "/api/state" variant with the inverter's facts
 * nested, and of the event message.
 */
#include "publish/mqttpayloads.h"

#include <nlohmann/json.hpp>

#include "acquisition/readingkeys.h"
#include "publish/inverterjson.h"
#include "publish/invertermessage.h"
#include "publish/statewords.h"

namespace brevanto {

namespace {

using nlohmann::json;

json stateJson(const PublishedState& state) {
    json message = json::object();
    // The readings line up by index with kReadingKeys, as the computed values do with
    // kComputedKeys. An empty slot is left out, so a value that could not be read never goes out
    // as zero.
    for (std::size_t i = 0; i < state.readings.size(); ++i) {
        if (state.readings[i]) {
            message[kReadingKeys[i]] = *state.readings[i];
        }
    }
    if (state.chargerBatteryVoltage) {
        message[kChargerBatteryVoltageKey] = *state.chargerBatteryVoltage;
    }
    // The second PV string's three values go together or not at all.
    if (state.secondPv) {
        message[kPv2VoltageKey] = state.secondPv->voltage;
        message[kPv2CurrentKey] = state.secondPv->current;
        message[kPv2PowerKey] = state.secondPv->power;
    }
    for (std::size_t i = 0; i < state.computed.size(); ++i) {
        if (state.computed[i]) {
            message[kComputedKeys[i]] = *state.computed[i];
        }
    }
    // These word fields go out even before any good reading. read_at goes out only once it has
    // text.
    message[kModeKey] = state.mode;
    message[kBatteryKey] = state.battery;
    message[kLoadKey] = state.load;
    message[kLinePresentKey] = state.linePresent;
    message[kLinkKey] = linkPhaseName(state.link);
    if (!state.readAt.empty()) {
        message[kReadAtKey] = state.readAt;
    }
    return message;
}

// A text that is not UTF-8 (a display name typed in another code page)
// must not make the whole message fail.
std::string dumped(const json& message) {
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

std::string stateMessage(const PublishedState& state) {
    return dumped(stateJson(state));
}

std::string stateMessage(const PublishedState& state, const InverterFacts& facts) {
    json message = stateJson(state);
    // The facts go under "inverter", as the same object the inverter topic carries.
    message["inverter"] = inverterJson(facts);
    return dumped(message);
}

std::string eventMessage(std::string_view kind, std::string_view text) {
    // The event's kind and text use the same replacing error handler as the other messages.
    return json{{"kind", kind}, {"text", text}}.dump(-1, ' ', false,
                                                     json::error_handler_t::replace);
}

}  // namespace brevanto
