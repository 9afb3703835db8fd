// The question an editor puts before a change goes out: the setting, its
// value now and the one asked, in the unit's words, and what happens next.
#pragma once

#include <string>

#include "control/settingcheck.h"

namespace brevanto {

// "Change the inverter's Output source priority from SBU to Solar first?
// Brevanto sends POP01 and reads the setting back to confirm it."
std::string changeQuestion(const CheckedChange& checked, const std::string& command);

}  // namespace brevanto
