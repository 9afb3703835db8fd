#include "charts/todayscurves.h"

#include <vector>

namespace brevanto {

namespace {

const Clock& machineClock() {
    static const SystemClock clock;
    return clock;
}

}  // namespace

TodaysCurves::TodaysCurves(LogTable& basic, const Clock& clock, const TimeZoneRules& zone)
    : m_basic(basic), m_clock(clock), m_zone(zone) {
    m_generation = basic.rows().generation();
    m_series.startDay(today());
    follow();
    m_subscription = m_basic.addChangeListener([this] { follow(); });
}

TodaysCurves::TodaysCurves(LogTable& basic)
    : TodaysCurves(basic, machineClock(), machineTimeZone()) {}

DayTimeline TodaysCurves::today() const {
    return dayTimelineOf(m_clock.now().date, m_zone);
}

// Only the rows added since the last call are read; a table emptied (the
// day change, a reload) starts the curves again.
void TodaysCurves::follow() {
    const DayTable& rows = m_basic.rows();
    const std::size_t count = rows.rowCount();
    bool changed = false;
    const bool restarted = rows.generation() != m_generation || count < m_rowsTaken;
    // The zone's rules are looked up before the lock is taken.
    const DayTimeline day = restarted ? today() : DayTimeline{};
    {
        std::lock_guard lock(m_mutex);
        if (restarted) {
            m_series.startDay(day);
            m_rowsTaken = 0;
            m_generation = rows.generation();
            changed = true;
        }
        for (; m_rowsTaken < count; ++m_rowsTaken) {
            m_series.addLine(rows.line(m_rowsTaken));
            changed = true;
        }
    }
    if (changed) {
        m_listeners.notify();
    }
}

}  // namespace brevanto
