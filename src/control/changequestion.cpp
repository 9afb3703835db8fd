/*
 * Builds the confirmation text shown before a change goes out: the setting, its current and asked
 * value, the command sent, and the memory wear each write causes.
 */
#include "control/changequestion.h"

namespace brevanto {

std::string changeQuestion(const CheckedChange& checked, const std::string& command) {
    return "Change the inverter's " + checked.label + " from " +
           (checked.from.empty() ? std::string("its unknown value") : checked.from) + " to " +
           checked.to + "?\n\nBrevanto sends " + command +
           " and reads the setting back to confirm it. Each change is written to the unit's "
           "memory, which wears with every write.";
}

}  // namespace brevanto
