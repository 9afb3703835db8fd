// The JSON of every message: one reading's state, a journal event, and
// Home Assistant's discovery configs (discoveryconfigs.h).
#pragma once

#include <string>
#include <string_view>

#include "publish/discoveryconfigs.h"
#include "publish/publishedstate.h"

namespace brevanto {

// The readings and the computed values under their fixed keys (only those
// with a number), "mode", "battery", "load", "line_present", "link" and,
// once a reading was good, "read_at".
std::string stateMessage(const PublishedState& state);
// With what the unit said of itself under "inverter": "/api/state".
std::string stateMessage(const PublishedState& state, const InverterFacts& facts);

// {"kind": ..., "text": ...}: the journal's line without its time stamp.
std::string eventMessage(std::string_view kind, std::string_view text);

}  // namespace brevanto
