// Today's curves, following the basic table as rows come and as it is
// emptied at the day change, with the solar power from the computed table's
// row of the same time (it counts a second PV string), which is added just
// after the basic row. The window reads them on the main thread; the
// web page's connection threads read them under the lock, so a page never
// waits for the main thread. The rows of a table start on the day the
// clock shows as they start, under the zone's rules for that day.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "charts/dayseries.h"
#include "charts/timezonerules.h"
#include "platform/clock.h"
#include "platform/listeners.h"
#include "store/logtable.h"

namespace brevanto {

class TodaysCurves {
public:
    // Main thread; the tables, the clock and the zone must outlive this.
    TodaysCurves(LogTable& basic, LogTable& computed, const Clock& clock,
                 const TimeZoneRules& zone);
    // With the machine's clock and time zone.
    TodaysCurves(LogTable& basic, LogTable& computed);
    TodaysCurves(const TodaysCurves&) = delete;
    TodaysCurves& operator=(const TodaysCurves&) = delete;

    // Runs `read` on the curves under the lock; any thread.
    template <typename Read>
    auto read(Read&& read) const {
        std::lock_guard lock(m_mutex);
        return read(m_series);
    }
    // Told on the main thread after the curves changed.
    [[nodiscard]] Subscription addChangeListener(std::function<void()> listener) {
        return m_listeners.add(std::move(listener));
    }

private:
    void follow();
    // The solar power of the rows taken whose computed row has come since.
    bool takeComputedSolarPower();
    DayTimeline today() const;

    LogTable& m_basic;
    LogTable& m_computed;
    const Clock& m_clock;
    const TimeZoneRules& m_zone;
    mutable std::mutex m_mutex;
    DaySeries m_series;
    std::size_t m_rowsTaken = 0;
    // The taken rows left out of the curves (a time that does not read),
    // in order, and how many taken rows have met their computed row.
    std::vector<std::size_t> m_rowsLeftOut;
    std::size_t m_computedTaken = 0;
    std::uint64_t m_generation = 0;
    Listeners<> m_listeners;
    Subscription m_subscription;
    Subscription m_computedSubscription;
};

}  // namespace brevanto
