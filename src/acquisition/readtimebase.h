// How many whole seconds each energy step covers. Measured on the monotonic
// clock, so midnight, a clock correction or a daylight-saving change never
// adds a phantom hour or day. The part of a second a step leaves over is
// carried into the next one: a cycle of 1.8 s counts 1 s, then 2 s, and so on,
// and no energy is lost to rounding over a day. A step that follows a fault
// (failed reads, a connect, the day change) or the measuring interval never
// covers more than a few intervals: after two days without a good reading, one
// reading at noon must not add two days of sunshine to the day and the totals.
// A step after a wait for a web request, with no fault since the reading
// before, covers the whole wait: the program chose that gap, and the reading
// that ends it stands for all of it.
#pragma once

#include <optional>

#include "acquisition/cyclewait.h"
#include "platform/clock.h"

namespace brevanto {

class ReadTimeBase {
public:
    explicit ReadTimeBase(const Clock& clock) : m_clock(clock) {}

    // The longest step at a measuring interval: three intervals, and never
    // less than five minutes.
    static std::chrono::seconds longestStepFor(std::chrono::milliseconds measuringInterval);
    void setLongestStep(std::chrono::seconds longest) { m_longest = longest; }

    // A connect starts the count afresh from now. What came before is
    // dropped, and the step that follows is capped.
    void restart();
    // The day change: the new day counts from now. A wait for a web request
    // that spans midnight is still a gap the program chose.
    void startDay();
    // A main-values read that failed: the step that ends this gap is capped,
    // whatever the thread waited for.
    void failedRead();
    // A good main-values read: the whole seconds since the previous one (or
    // since the restart), capped unless the gap is one the program chose;
    // 0 before any restart.
    int successfulRead(CycleWait waited = CycleWait::Interval);

private:
    const Clock& m_clock;
    std::optional<Clock::MonotonicTime> m_counted;
    // Something went wrong since m_counted, or the count was restarted.
    bool m_faultSinceCounted = false;
    std::chrono::seconds m_longest = longestStepFor(std::chrono::seconds(1));
};

}  // namespace brevanto
