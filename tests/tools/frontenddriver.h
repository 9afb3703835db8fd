// Drives a front end in-process as the simulator's loop does, for tests that
// choose the times its replies go out at.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "inverter-sim/linkfrontend.h"
#include "support/simprocess.h"

namespace brevanto::testing {

// Waits on the front end's descriptor as the loop does until count bytes
// from the PC have reached the unit's side; throws if they never do.
inline void takeFromPc(sim::LinkFrontEnd& end, std::vector<uint8_t>& fromPc, size_t count) {
    const auto guard = std::chrono::duration_cast<std::chrono::milliseconds>(kSimTimeout);
    while (fromPc.size() < count) {
        pollfd entry = end.watched();
        if (::poll(&entry, 1, static_cast<int>(guard.count())) != 1) {
            throw std::runtime_error("nothing from the client in time");
        }
        end.receive(std::chrono::steady_clock::now(), fromPc);
    }
}

}  // namespace brevanto::testing
