// A bridge that has sat idle a while loses the command that wakes it: its
// bytes, up to and including the CR, never reach the unit; the next command
// goes through.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "inverter-sim/linepacer.h"

namespace brevanto::sim {

class IdleDrop {
public:
    // No idle time: nothing is ever lost.
    explicit IdleDrop(std::optional<SteadyTime::duration> idle) : m_idle(idle) {}

    // Traffic either way (a connect too) keeps the bridge awake.
    void traffic(SteadyTime at) { m_lastTraffic = at; }
    // Appends what of bytes, come from the PC at `at`, reaches the unit.
    void pass(std::span<const uint8_t> bytes, SteadyTime at, std::vector<uint8_t>& toUnit);

private:
    std::optional<SteadyTime::duration> m_idle;
    SteadyTime m_lastTraffic{};
    bool m_dropping = false;
};

}  // namespace brevanto::sim
