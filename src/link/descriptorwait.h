// Waiting on one file descriptor against a deadline: what every link's reads
// and writes are timed by.
#pragma once

#include <chrono>

namespace brevanto {

using SteadyClock = std::chrono::steady_clock;

// Rounded up, so a time-out never ends before its full time; 0 once passed.
int millisecondsUntil(SteadyClock::time_point deadline);

SteadyClock::time_point deadlineIn(int timeoutMs);

// Waits up to `timeoutMs` for `events`: the events that came (hang-ups and
// errors too, always positive), 0 on time-out, or -1 with errno set.
int waitFor(int fd, short events, int timeoutMs);

}  // namespace brevanto
