// The setting commands (POPnn, PCPnn, MCHGCmnn, PBCVnn.n, PE<x>, ...): which
// setting each one names, and whether the unit takes the value it carries.
#pragma once

#include <string_view>

#include "inverter-sim/unitprofile.h"
#include "inverter-sim/unitsettings.h"

namespace brevanto::sim {

enum class SetterOutcome {
    NotASetter,      // the command names no setting; someone else answers it
    Taken,           // "(ACK": the setting now holds the value
    TakenUnchanged,  // "(ACK", though the setting held the value already:
                     // the unit writes its EEPROM all the same
    Refused,         // "(NAK": a malformed value, or one the unit does not take
};

SetterOutcome applySetter(std::string_view command, UnitSettings& settings,
                          PriorityNumbering numbering);

}  // namespace brevanto::sim
