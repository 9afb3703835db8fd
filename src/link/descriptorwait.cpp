/*
 * Waits on one descriptor with poll, and converts between millisecondsUntil's deadlines and
 * millisecond timeouts so a wait can be measured against a fixed end.
 */
#include "link/descriptorwait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace brevanto {

int millisecondsUntil(SteadyClock::time_point deadline) {
    // Rounding up keeps a partial millisecond from becoming 0, which would make poll return at
    // once; a passed deadline gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

SteadyClock::time_point deadlineIn(int timeoutMs) {
    return SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
}

int waitFor(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        // POLLNVAL means the descriptor is not open, reported as -1 with EBADF.
        if (ready > 0 && (entry.revents & POLLNVAL)) {
            errno = EBADF;
            return -1;
        }
        if (ready > 0) {
            return entry.revents;
        }
        // Zero is the timeout; EINTR polls again.
        if (ready == 0 || errno != EINTR) {
            return ready;
        }
    }
}

}  // namespace brevanto
