// What the windows show of the unit's own facts, as rows of texts made
// without a widget: the Inverter window's groups, the energy viewer's
// counters and the main window's second PV string.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acquisition/inverterfacts.h"

namespace brevanto {

inline constexpr const char* kNotKnownYet = "Not known yet";

// How a value reads beside its label: a problem that is on in its class's
// colour, one that is off quieter than the rest.
enum class FactState { Plain, Off, Warning, Fault };

struct FactRow {
    std::string key;  // names the value's label, "value_<key>"
    std::string label;
    std::string value;
    FactState state = FactState::Plain;
    bool operator==(const FactRow&) const = default;
};

// Model, serial, protocol and both firmwares, each "Not known yet" until
// told. The serial, and the protocol the unit gave at connect, are the
// link's to know.
std::vector<FactRow> identityRows(const InverterFacts& facts, const std::string& serial,
                                  const std::optional<std::string>& linkProtocol);
// The settings of `group` as the unit last gave them; none before it has.
std::vector<FactRow> settingRows(const InverterFacts& facts, SettingGroup group);
// Every problem the warning word carries, "On" or "Off" as it was last read.
std::vector<FactRow> problemRows(const InverterFacts& facts);
// The counters the unit answers, in kWh.
std::vector<FactRow> counterRows(const InverterCounters& counters);

// Watt-hours as kilowatt-hours with the panels' three decimals: "12.345".
std::string kilowattHours(double wattHours);

struct SecondPvTexts {
    std::string voltage;
    std::string current;
    std::string power;
};
// The unit's own digits: a tenth of a volt and of an ampere, whole watts.
SecondPvTexts secondPvTexts(const SecondPvString& string);

}  // namespace brevanto
