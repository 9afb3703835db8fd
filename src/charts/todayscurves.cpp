#include "charts/todayscurves.h"

#include <algorithm>
#include <vector>

namespace brevanto {

namespace {

const Clock& machineClock() {
    static const SystemClock clock;
    return clock;
}

}  // namespace

TodaysCurves::TodaysCurves(LogTable& basic, LogTable& computed, const Clock& clock,
                           const TimeZoneRules& zone)
    : m_basic(basic), m_computed(computed), m_clock(clock), m_zone(zone) {
    m_generation = basic.rows().generation();
    m_series.startDay(today());
    follow();
    m_subscription = m_basic.addChangeListener([this] { follow(); });
    m_computedSubscription = m_computed.addChangeListener([this] { follow(); });
}

TodaysCurves::TodaysCurves(LogTable& basic, LogTable& computed)
    : TodaysCurves(basic, computed, machineClock(), machineTimeZone()) {}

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
            m_rowsLeftOut.clear();
            m_computedTaken = 0;
            m_generation = rows.generation();
            changed = true;
        }
        for (; m_rowsTaken < count; ++m_rowsTaken) {
            if (!m_series.addLine(rows.line(m_rowsTaken))) {
                m_rowsLeftOut.push_back(m_rowsTaken);
            }
            changed = true;
        }
        changed = takeComputedSolarPower() || changed;
    }
    if (changed) {
        m_listeners.notify();
    }
}

// Under the lock. The two tables take their rows together, so a row's
// computed row has its index; its time must match all the same, as after a
// reload that found only one of the day's two files.
bool TodaysCurves::takeComputedSolarPower() {
    const DayTable& basic = m_basic.rows();
    const DayTable& computed = m_computed.rows();
    const std::size_t ready = std::min(m_rowsTaken, computed.rowCount());
    auto leftOut = std::lower_bound(m_rowsLeftOut.begin(), m_rowsLeftOut.end(), m_computedTaken);
    bool changed = false;
    for (; m_computedTaken < ready; ++m_computedTaken) {
        if (leftOut != m_rowsLeftOut.end() && *leftOut == m_computedTaken) {
            ++leftOut;
            continue;
        }
        const std::optional<float> power =
            computedSolarPower(basic.line(m_computedTaken), computed.line(m_computedTaken));
        if (power) {
            const auto point =
                m_computedTaken - static_cast<std::size_t>(leftOut - m_rowsLeftOut.begin());
            m_series.values[static_cast<std::size_t>(DayCurve::SolarPower)][point] = *power;
            changed = true;
        }
    }
    return changed;
}

}  // namespace brevanto
