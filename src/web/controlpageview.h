// What the control page shows, made on the main thread from the unit's
// facts and the control's checks, and handed whole to the connection
// threads, which render it with a fresh token for each page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acquisition/inverterfacts.h"
#include "control/controlrecord.h"
#include "control/invertercontrol.h"

namespace brevanto {

struct ControlChoice {
    std::string value;  // as the form posts it: "2", "30", "1"
    std::string words;  // "SBU", "30 A", "Enabled"
    bool operator==(const ControlChoice&) const = default;
};

// One setting and its form.
struct ControlField {
    enum class Input { Choice, Volts };

    std::string key;    // what the form posts as "setting"
    std::string label;  // "Output source priority"
    std::string now;    // the unit's value in words; empty when unknown
    Input input = Input::Choice;
    // A choice: what the unit offers, the value it holds among them.
    std::vector<ControlChoice> choices;
    std::string selected;
    // Volts: the range for the unit's battery, when known; the value now
    // ("54.0"), empty when unknown or "battery full"; whether "battery
    // full" may be chosen.
    std::optional<VoltRange> range;
    std::string volts;
    bool offersBatteryFull = false;
};

struct ControlPageView {
    // Control is on: without it there is no page.
    bool enabled = false;
    // Empty until the unit's settings have been read.
    std::vector<ControlField> fields;
    // The last outcomes, newest first.
    std::vector<ControlRecord> outcomes;
};

// Main thread only: the control's checks are.
ControlPageView buildControlPageView(const InverterControl& control, const InverterFacts& facts,
                                     std::vector<ControlRecord> outcomes);

}  // namespace brevanto
