/*
 * Drops the first command after an idle gap. The gap is checked before the new time is noted, and
 * dropping lasts across calls up to and including a CR.
 */
#include "inverter-sim/idledrop.h"

#include "link/frames.h"

namespace brevanto::sim {

void IdleDrop::pass(std::span<const uint8_t> bytes, SteadyTime at, std::vector<uint8_t>& toUnit) {
    if (m_idle && at - m_lastTraffic >= *m_idle) {
        m_dropping = true;
    }
    m_lastTraffic = at;
    for (const uint8_t byte : bytes) {
        if (m_dropping) {
            m_dropping = byte != kCarriageReturn;
        } else {
            toUnit.push_back(byte);
        }
    }
}

}  // namespace brevanto::sim
