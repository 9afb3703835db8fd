// How the PC reaches the simulated unit: a serial port, a network bridge in
// front of the unit's RS-232 line, or the unit's USB port. The event loop
// keeps the unit's side (the responder, the pace of the commands, the
// console); a front end only carries bytes and knows what pulling its cable
// does.
#pragma once

#include <poll.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "inverter-sim/commandanswers.h"
#include "inverter-sim/linepacer.h"

namespace brevanto::sim {

class LinkFrontEnd {
public:
    virtual ~LinkFrontEnd() = default;

    // The one descriptor the loop waits on, and for what; fd -1 when there
    // is none, which poll leaves alone.
    virtual pollfd watched() const = 0;
    // Everything that can be done now without waiting: a client taken or
    // let go, what came read. Appends what came from the PC for the unit's
    // serial line. Throws std::system_error when the line itself fails.
    virtual void receive(SteadyTime now, std::vector<uint8_t>& fromPc) = 0;
    // A reply the unit starts to send on its serial line at start.
    virtual void send(std::vector<uint8_t> reply, SteadyTime start) = 0;
    // When something is next due to go to the PC; none while nothing waits,
    // or while the PC's end is full and the descriptor is watched for room.
    virtual std::optional<SteadyTime> nextDue() const = 0;
    // Hands the PC what is due by now.
    virtual void writeDue(SteadyTime now) = 0;
    // Noise from the unit's line, as it comes, unpaced; lost when no one
    // listens.
    virtual void babble(std::span<const uint8_t> noise) = 0;
    // The cable pulled: whatever was on its way is lost with it.
    virtual void unplug() = 0;
    // The cable back in; why it cannot be, when that happens.
    virtual ConsoleRefusal plug() = 0;
    // Where the PC finds the unit, as the ready line says it.
    virtual std::string address() const = 0;
};

}  // namespace brevanto::sim
