#include "publish/mqttpayloads.h"

#include <nlohmann/json.hpp>

#include "acquisition/readingkeys.h"
#include "publish/statewords.h"

namespace brevanto {

namespace {

using nlohmann::json;

}  // namespace

std::string stateMessage(const PublishedState& state) {
    json message = json::object();
    for (std::size_t i = 0; i < state.readings.size(); ++i) {
        if (state.readings[i]) {
            message[kReadingKeys[i]] = *state.readings[i];
        }
    }
    if (state.chargerBatteryVoltage) {
        message[kChargerBatteryVoltageKey] = *state.chargerBatteryVoltage;
    }
    for (std::size_t i = 0; i < state.computed.size(); ++i) {
        if (state.computed[i]) {
            message[kComputedKeys[i]] = *state.computed[i];
        }
    }
    message[kModeKey] = state.mode;
    message[kBatteryKey] = state.battery;
    message[kLoadKey] = state.load;
    message[kLinePresentKey] = state.linePresent;
    message[kLinkKey] = linkPhaseName(state.link);
    if (!state.readAt.empty()) {
        message[kReadAtKey] = state.readAt;
    }
    // A text that is not UTF-8 (a display name typed in another code page)
    // must not make the whole message fail.
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string eventMessage(std::string_view kind, std::string_view text) {
    return json{{"kind", kind}, {"text", text}}.dump(-1, ' ', false,
                                                     json::error_handler_t::replace);
}

}  // namespace brevanto
