/*
 * Maps a firmware variant to how it behaves: only Menu gets menu priority numbering, and only
 * Terse ignores the two setter prefixes and refuses the two exact query names. Every other variant
 * behaves as standard.
 */
#include "inverter-sim/firmwarevariant.h"

namespace brevanto::sim {

PriorityNumbering priorityNumberingOf(FirmwareVariant firmware) {
    return firmware == FirmwareVariant::Menu ? PriorityNumbering::Menu
                                             : PriorityNumbering::Standard;
}

bool leavesUnanswered(FirmwareVariant firmware, std::string_view command) {
    return firmware == FirmwareVariant::Terse &&
           (command.starts_with("MUCHGC") || command.starts_with("PBFT"));
}

bool lacksAnswer(FirmwareVariant firmware, std::string_view command) {
    return firmware == FirmwareVariant::Terse && (command == "QMCHGCR" || command == "QMUCHGCR");
}

}  // namespace brevanto::sim
