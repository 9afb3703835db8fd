/*
 * Turns the monotonic clock into the whole seconds each good reading covers. m_counted is the
 * point counted up to, and m_faultSinceCounted decides whether a step may pass the cap.
 */
#include "acquisition/readtimebase.h"

#include <algorithm>

namespace brevanto {

std::chrono::seconds ReadTimeBase::longestStepFor(std::chrono::milliseconds measuringInterval) {
    constexpr std::chrono::seconds kShortestCap{300};
    // Three intervals rounded up to whole seconds, but at least 300 s: 1000 ms gives 300 s, and
    // 200 s gives 600 s.
    return std::max(kShortestCap, std::chrono::ceil<std::chrono::seconds>(3 * measuringInterval));
}

void ReadTimeBase::restart() {
    m_counted = m_clock.monotonicNow();
    m_faultSinceCounted = true;
}

void ReadTimeBase::startDay() {
    m_counted = m_clock.monotonicNow();
}

void ReadTimeBase::failedRead() {
    m_faultSinceCounted = true;
}

int ReadTimeBase::successfulRead(CycleWait waited) {
    const Clock::MonotonicTime now = m_clock.monotonicNow();
    // Read before the flag is cleared, so a fault since the last reading caps even a wait for a
    // request.
    const bool chosenGap = waited == CycleWait::Request && !m_faultSinceCounted;
    m_faultSinceCounted = false;
    if (!m_counted) {
        m_counted = now;
        return 0;
    }
    const auto whole = std::chrono::floor<std::chrono::seconds>(now - *m_counted);
    if (whole > m_longest && !chosenGap) {
        // The rest of the gap is dropped: nobody knows what happened in it.
        m_counted = now;
        return static_cast<int>(m_longest.count());
    }
    *m_counted += whole;
    return static_cast<int>(whole.count());
}

}  // namespace brevanto
