// What Home Assistant is offered to change while the control is on: a
// select for each priority and charging current, a number for each of the
// battery's voltages, a switch for each flag, with only the values this
// unit offers. What the unit holds now is no part of them: that comes with
// the inverter's message, so the entities stay the same while the settings
// change, and a command is read against the same values the control checks.
#pragma once

#include <string>
#include <vector>

#include "acquisition/inverterfacts.h"
#include "acquisition/settercommand.h"

namespace brevanto {

struct ControlEntity {
    enum class Kind { Select, Number, Switch };
    // A select's choice: its words ("Solar first", "30 A") and the value
    // the change carries (a code, a current).
    struct Option {
        std::string words;
        int value = 0;
        bool operator==(const Option&) const = default;
    };

    Kind kind = Kind::Select;
    std::string key;   // the unit's setting: "output_source_priority", "flag_buzzer"
    std::string name;  // "Output source priority"
    Setter setter = Setter::OutputPriority;
    char flag = 0;  // a switch's letter, as QFLAG has it
    std::vector<Option> options{};
    // A number's range in tenths of a volt, both ends allowed.
    int low = 0;
    int high = 0;
    // Whether 0 is taken besides the range: back-to-battery's "battery full".
    bool zeroTaken = false;

    bool operator==(const ControlEntity&) const = default;
};

using ControlEntities = std::vector<ControlEntity>;

// Only what the unit has shown: the selects and numbers once its settings
// (QPIRI) are read, a number once its battery's voltage is known, a switch
// for each flag it reported (QFLAG).
ControlEntities controlEntities(const InverterFacts& facts);

}  // namespace brevanto
