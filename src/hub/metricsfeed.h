// What "/metrics" shows: the reading the panels show, as numbers, copied at
// every refresh of the display, with the counts of cycles and reconnects;
// the link's state and its failed exchanges are read at the scrape itself.
// The connection threads read it under a lock, so a scrape never waits for
// the main thread.
#pragma once

#include <functional>
#include <mutex>

#include "acquisition/acquisition.h"
#include "acquisition/reading.h"
#include "hub/maindisplay.h"
#include "link/inverterlink.h"
#include "link/linkstate.h"
#include "platform/listeners.h"
#include "web/metricspage.h"

namespace brevanto {

class MetricsFeed {
public:
    // Main thread. `reconnects` counts the automatic reconnects run.
    MetricsFeed(MainDisplay& display, const Acquisition& acquisition, const InverterLink& link,
                const LinkState& linkState, std::function<int()> reconnects);
    MetricsFeed(const MetricsFeed&) = delete;
    MetricsFeed& operator=(const MetricsFeed&) = delete;

    // Any thread.
    MetricsValues values() const;

private:
    void update(const Reading& shown);

    const Acquisition& m_acquisition;
    const InverterLink& m_link;
    const LinkState& m_linkState;
    std::function<int()> m_reconnects;
    mutable std::mutex m_mutex;
    MetricsValues m_values;
    Subscription m_shown;
};

}  // namespace brevanto
