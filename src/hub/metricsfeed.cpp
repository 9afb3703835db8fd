#include "hub/metricsfeed.h"

#include <algorithm>

namespace brevanto {

namespace {

std::uint64_t count(int value) {
    return static_cast<std::uint64_t>(std::max(value, 0));
}

}  // namespace

MetricsFeed::MetricsFeed(MainDisplay& display, const Acquisition& acquisition,
                         const InverterLink& link, const LinkState& linkState,
                         std::function<int()> reconnects)
    : m_acquisition(acquisition),
      m_link(link),
      m_linkState(linkState),
      m_reconnects(std::move(reconnects)),
      m_shown(display.shownListeners().add([this](const Reading& shown) { update(shown); })) {}

void MetricsFeed::update(const Reading& shown) {
    const auto computed = computedAsShown(shown.computed);
    const std::uint64_t cycles = count(m_acquisition.loopCount());
    const std::uint64_t reconnects = count(m_reconnects ? m_reconnects() : 0);
    std::lock_guard lock(m_mutex);
    m_values.readings = shown.basic;
    m_values.chargerBatteryVoltage = shown.chargerBatteryVoltage;
    std::copy(computed.begin(), computed.end(), m_values.computed.begin());
    m_values.cycles = cycles;
    m_values.reconnects = reconnects;
}

MetricsValues MetricsFeed::values() const {
    MetricsValues values;
    {
        std::lock_guard lock(m_mutex);
        values = m_values;
    }
    values.connected = m_linkState.connected();
    const ExchangeFailures& failures = m_link.failures();
    values.exchangesNotSent = failures.notSent;
    values.exchangesWithoutReply = failures.noReply;
    values.exchangesWithBadReply = failures.badReply;
    return values;
}

}  // namespace brevanto
