/*
 * Keeps a wall time and a monotonic time under one mutex; advance moves both by the same step and
 * carries the wall time across days through day numbers, while set changes only the wall time.
 */
#include "support/manualclock.h"

namespace brevanto::testing {

ManualClock::ManualClock(LocalDateTime start) : m_wall(start) {}

LocalDateTime ManualClock::now() const {
    std::lock_guard lock(m_mutex);
    return m_wall;
}

Clock::MonotonicTime ManualClock::monotonicNow() const {
    std::lock_guard lock(m_mutex);
    return m_monotonic;
}

void ManualClock::set(const LocalDateTime& wall) {
    std::lock_guard lock(m_mutex);
    m_wall = wall;
}

void ManualClock::advance(std::chrono::milliseconds step) {
    std::lock_guard lock(m_mutex);
    m_monotonic += step;
    // The time of day in milliseconds plus the step; e.g. 23:59:59.500 plus 1000 ms gives
    // 86400500, which is 1 day and 500 ms, so the next day at 00:00:00.500.
    const long long total = m_wall.time.millisecond + m_wall.time.second * 1000LL +
                            m_wall.time.minute * 60000LL + m_wall.time.hour * 3600000LL +
                            step.count();
    constexpr long long kDay = 86400000;
    long long days = total / kDay;
    long long rest = total % kDay;
    // Division truncates toward zero, so a negative total is moved down one day; e.g. 00:00:00.000
    // minus 1 ms gives rest -1, which becomes 86399999 on the day before, 23:59:59.999.
    if (rest < 0) {
        rest += kDay;
        --days;
    }
    m_wall.date = civilFromDays(daysFromCivil(m_wall.date) + static_cast<int>(days));
    m_wall.time = {static_cast<int>(rest / 3600000), static_cast<int>(rest / 60000 % 60),
                   static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000)};
}

}  // namespace brevanto::testing
