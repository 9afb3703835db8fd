/*
 * Counts the setter writes and formats them as one console line; add(false) raises both counters,
 * so unchanged never exceeds writes.
 */
#include "inverter-sim/eepromwrites.h"

namespace brevanto::sim {

void EepromWrites::add(bool changed) {
    ++writes;
    if (!changed) {
        ++unchanged;
    }
}

std::string eepromWritesLine(const EepromWrites& count) {
    return "eeprom writes=" + std::to_string(count.writes) +
           " unchanged=" + std::to_string(count.unchanged);
}

}  // namespace brevanto::sim
