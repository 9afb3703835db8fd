// Whether a change may go to the unit: the value must be one the unit
// offers (its own lists of charging currents, or where it does not list
// them the values every unit of its class takes; voltages within the
// ranges that fit its battery's nominal voltage; codes it knows), must keep
// the battery's voltages in their order, and must differ from what the unit
// holds now (each write wears its EEPROM).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acquisition/inverterfacts.h"
#include "acquisition/settercommand.h"

namespace brevanto {

struct CheckedChange {
    std::string key;
    std::string label;  // "Maximum charging current"
    std::string from;   // what the unit holds now, in words: "60 A"; empty if unknown
    std::string to;     // what is asked: "30 A"
    // Why it may not go out, as the end of a sentence: "30 A is not one of
    // the unit's charging currents (10, 20 A)". Nothing when it may.
    std::optional<std::string> refusal;
    bool unchanged = false;  // refused because the unit holds it already
};

CheckedChange checkChange(const SettingChange& change, const InverterFacts& facts);

// The charging currents a change may ask for: the unit's own list, or its
// class's where it gave none.
std::vector<int> offeredChargingCurrents(const InverterFacts& facts);
std::vector<int> offeredUtilityChargingCurrents(const InverterFacts& facts);

// Tenths of a volt, both ends allowed, for this unit's battery.
struct VoltRange {
    int low = 0;
    int high = 0;
};
std::optional<VoltRange> voltRange(Setter setter, const InverterFacts& facts);

// The priority codes this unit knows, by their standard numbers.
std::vector<int> offeredPriorityCodes(Setter setter, const InverterFacts& facts);

}  // namespace brevanto
