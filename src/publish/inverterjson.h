// The unit's facts as a JSON object, for the messages this layer makes:
// the inverter topic's and "/api/state"'s (inside the publish library only,
// which alone links the JSON library).
#pragma once

#include <nlohmann/json.hpp>

#include "acquisition/inverterfacts.h"

namespace brevanto {

nlohmann::json inverterJson(const InverterFacts& facts);

}  // namespace brevanto
