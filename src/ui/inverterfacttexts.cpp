/*
 * Builds the rows each facts group shows from the unit's facts: fixed identity rows, settings
 * filtered by group, one row per reported problem and one per counter the unit answered. A row's
 * key depends only on which field it is, never on its value, so a FactsGroup rebuilds only when
 * the set of fields changes. Numbers are formatted by formatFixed.
 */
#include "ui/inverterfacttexts.h"

#include <algorithm>

#include "platform/numberformat.h"

namespace brevanto {

namespace {

std::string orNotKnown(const std::string& value) {
    return value.empty() ? kNotKnownYet : value;
}

FactState stateOf(const InverterProblem& active) {
    // Any kind other than Fault reads as a warning.
    return active.kind == ProblemKind::Fault ? FactState::Fault : FactState::Warning;
}

// The fault code reads "Fault code" among the word's bits and names the
// code once it is on, so the row shows the name that is on.
FactRow problemRow(const InverterProblem& reported, const std::vector<InverterProblem>& active) {
    // The match is by key. The row then takes the active entry's name, which can differ from the
    // reported one.
    const auto on = std::find_if(active.begin(), active.end(),
                                 [&](const InverterProblem& p) { return p.key == reported.key; });
    if (on == active.end()) {
        // The key is the same whether the problem is on or off, so a problem switching on changes
        // only a value, not the group's fields.
        return {"problem_" + reported.key, reported.name, "Off", FactState::Off};
    }
    return {"problem_" + reported.key, on->name, "On", stateOf(*on)};
}

}  // namespace

std::vector<FactRow> identityRows(const InverterFacts& facts, const std::string& serial,
                                  const std::optional<std::string>& linkProtocol) {
    // The facts' own protocol wins. The link's protocol is used only when the facts have none, and
    // with neither the row reads "Not known yet".
    const std::string& protocol =
        facts.protocol.empty() && linkProtocol ? *linkProtocol : facts.protocol;
    return {
        {"model", "Model", orNotKnown(facts.model)},
        {"serial", "Serial number", orNotKnown(serial)},
        {"protocol", "Protocol", orNotKnown(protocol)},
        {"firmware", "Firmware, main processor", orNotKnown(facts.firmware)},
        {"firmware2", "Firmware, second processor", orNotKnown(facts.firmware2)},
    };
}

std::vector<FactRow> settingRows(const InverterFacts& facts, SettingGroup group) {
    std::vector<FactRow> rows;
    for (const InverterSetting& setting : facts.allSettings()) {
        if (setting.group == group) {
            rows.push_back({setting.key, setting.label, setting.value});
        }
    }
    return rows;
}

std::vector<FactRow> problemRows(const InverterFacts& facts) {
    std::vector<FactRow> rows;
    // With no warning word read yet there are no rows, and the group shows its "Not known yet"
    // note.
    if (!facts.warnings) {
        return rows;
    }
    const std::vector<InverterProblem>& active = facts.warnings->active;
    for (const InverterProblem& reported : facts.warnings->reported) {
        rows.push_back(problemRow(reported, active));
    }
    return rows;
}

std::vector<FactRow> counterRows(const InverterCounters& counters) {
    std::vector<FactRow> rows;
    const auto add = [&rows](const char* key, const char* label, std::optional<double> wh) {
        // A counter the unit did not answer leaves no row at all, rather than a "Not known yet"
        // row.
        if (wh) {
            rows.push_back({key, label, kilowattHours(*wh) + " kWh"});
        }
    };
    add("pv_today", "PV energy today", counters.pvToday);
    add("pv_total", "PV energy total", counters.pvTotal);
    add("load_today", "Load energy today", counters.loadToday);
    add("load_total", "Load energy total", counters.loadTotal);
    return rows;
}

std::string kilowattHours(double wattHours) {
    return formatFixed(wattHours / 1000.0, 3);
}

SecondPvTexts secondPvTexts(const SecondPvString& string) {
    return {formatFixed(string.voltage, 1), formatFixed(string.current, 1),
            formatFixed(string.power, 0)};
}

}  // namespace brevanto
