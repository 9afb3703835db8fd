// What sets the firmware variants apart when a monitor changes settings:
// how they number the source priorities, which setters they leave without
// a word, and which of the current lists they lack.
#pragma once

#include <string_view>

#include "inverter-sim/unitprofile.h"

namespace brevanto::sim {

// Menu firmware reads POP and PCP codes as its panel lists the choices.
PriorityNumbering priorityNumberingOf(FirmwareVariant firmware);

// A setter this firmware neither answers nor carries out, so the monitor
// meets only a time-out and the setting stays as it was. Matched by prefix,
// as the firmware matches command names.
bool leavesUnanswered(FirmwareVariant firmware, std::string_view command);

// A query this firmware has no answer for, and refuses.
bool lacksAnswer(FirmwareVariant firmware, std::string_view command);

}  // namespace brevanto::sim
