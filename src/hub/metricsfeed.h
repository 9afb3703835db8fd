// What "/metrics" shows: the reading the panels show, as numbers, copied at
// every refresh of the display, with the counts of cycles and reconnects;
// the link's state, its failed exchanges and the inverter's serial are read
// at the scrape itself. The connection threads read it under a lock, so a
// scrape never waits for the main thread.
//
// A reading's series go once it is older than three measuring intervals,
// and at least 30 s: a scrape then shows no voltage rather than the last one
// of an inverter that no longer answers. Its age is measured on the
// monotonic clock from when it reached the display, so setting the wall
// clock neither hides nor revives it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "acquisition/inverterknowledge.h"
#include "acquisition/reading.h"
#include "link/inverterlink.h"
#include "link/linkstate.h"
#include "platform/clock.h"
#include "platform/coretimer.h"
#include "platform/listeners.h"
#include "web/metricspage.h"

namespace brevanto {

struct MetricsSources {
    // What the display shows, after every change.
    Listeners<Reading>& shown;
    // Timer1, whose interval is the measuring interval.
    CoreTimer& measuringTimer;
    const ExchangeFailures& failures;
    const LinkState& linkState;
    std::function<int()> cycles;
    // The automatic reconnects run.
    std::function<int()> reconnects;
    const char* programVersion;
    // The energies of a reading as a restart would resume them: a total
    // the scrape showed must never be more than the next run starts from.
    std::function<ComputedValues(const ComputedValues&)> durableEnergies;
    // What the unit said of itself: its problems, second PV string, counters.
    const InverterKnowledge& knowledge;
};

class MetricsFeed {
public:
    // Never less than this, however short the measuring interval.
    static constexpr std::chrono::seconds kShortestReadingLife{30};
    static constexpr int kReadingLifeInIntervals = 3;

    // Main thread.
    MetricsFeed(const Clock& clock, MetricsSources sources);
    MetricsFeed(const MetricsFeed&) = delete;
    MetricsFeed& operator=(const MetricsFeed&) = delete;

    // Any thread.
    MetricsValues values() const;

private:
    void update(const Reading& shown);
    void takeFacts();
    void followInterval(int intervalMs);
    // Under the lock.
    bool readingIsRecent(Clock::MonotonicTime now) const;

    const Clock& m_clock;
    MetricsSources m_sources;
    // Main thread: the stamp of the reading shown last, to tell a new
    // reading from the same one shown again.
    std::optional<LocalDateTime> m_shownReadAt;

    mutable std::mutex m_mutex;
    MetricsValues m_values;
    Clock::MonotonicTime m_readingArrived{};
    std::chrono::milliseconds m_readingLife{kShortestReadingLife};
    // The facts' part that is only true while the reading is recent.
    RecentReading m_recentFacts;

    Subscription m_shown;
    Subscription m_interval;
    Subscription m_facts;
};

}  // namespace brevanto
