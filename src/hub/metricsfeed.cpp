/*
 * Keeps the values a scrape of "/metrics" returns. The main thread writes them: update runs on
 * each reading the display shows, takeFacts when the inverter's knowledge changes, and
 * followInterval when the measuring timer changes. values() can run on any thread; it copies the
 * stored part under the mutex and adds the link's live state at the scrape.
 */
#include "hub/metricsfeed.h"

#include <algorithm>

#include "acquisition/displaytexts.h"
#include "platform/zonetime.h"

namespace brevanto {

namespace {

std::uint64_t count(int value) {
    // The scrape's counts are unsigned, so a negative count becomes 0, e.g. -1 gives 0.
    return static_cast<std::uint64_t>(std::max(value, 0));
}

// Every energy the scrape shows is read here, as the file a restart resumes
// from holds it, to the watt-hour the panels show.
void copyComputed(const Reading& shown, const MetricsSources& sources, RecentReading& recent,
                  RunningTotals& totals) {
    const ComputedValues& live = shown.computed;
    // The durable energies are used when a function is given, otherwise the live ones; the round
    // trip through computedAsShown brings each value to the form the panels show.
    const ComputedValues computed = computedFromPanelOrder(
        computedAsShown(sources.durableEnergies ? sources.durableEnergies(live) : live));
    recent.solarPowerWatts = computed.SolarPower;
    recent.solarEnergyTodayKwh = computed.SolarEnergy;
    recent.lineActiveEnergyTodayKwh = computed.LineEnergyAct;
    recent.lineApparentEnergyTodayKvah = computed.LineEnergyApp;
    totals.solarKwh = computed.TotalSolar;
    totals.lineKwh = computed.TotalLine;
}

}  // namespace

MetricsFeed::MetricsFeed(const Clock& clock, MetricsSources sources)
    : m_clock(clock),
      m_sources(std::move(sources)),
      m_shown(m_sources.shown.add([this](const Reading& shown) { update(shown); })),
      m_interval(m_sources.measuringTimer.addChangeListener(
          [this] { followInterval(m_sources.measuringTimer.interval()); })),
      m_facts(m_sources.knowledge.addChangeListener([this] { takeFacts(); })) {
    m_values.programVersion = m_sources.programVersion;
    // The listeners fire only on a change, so without these two calls the reading life would stay
    // 30 s and the facts empty until the first change.
    followInterval(m_sources.measuringTimer.interval());
    takeFacts();
}

void MetricsFeed::takeFacts() {
    const InverterFacts& facts = m_sources.knowledge.facts();
    RecentReading recent;
    // Without a warnings report, the problems stay empty and activeFaults keeps RecentReading's
    // default.
    if (facts.warnings) {
        for (const InverterProblem& problem : facts.warnings->reported) {
            // A reported problem counts as on when any active problem has the same key.
            const bool on =
                std::any_of(facts.active.begin(), facts.active.end(),
                            [&](const InverterProblem& p) { return p.key == problem.key; });
            recent.problems.emplace_back(problem.key, on);
        }
        recent.activeFaults = static_cast<int>(
            std::count_if(facts.active.begin(), facts.active.end(),
                          [](const InverterProblem& p) { return p.kind == ProblemKind::Fault; }));
    }
    recent.secondPv = facts.secondPv;
    const InverterCounters& counters = facts.counters;
    std::lock_guard lock(m_mutex);
    m_recentFacts = std::move(recent);
    m_values.inverterFirmware = facts.firmware;
    m_values.inverterModel = facts.model;
    m_values.unitCounters = {counters.pvTotal, counters.pvToday, counters.loadTotal,
                             counters.loadToday};
}

void MetricsFeed::followInterval(int intervalMs) {
    // Three intervals, but never under 30 s: 5000 ms gives 15 s, raised to 30 s; 20000 ms gives 60
    // s.
    const auto life = std::max<std::chrono::milliseconds>(
        std::chrono::milliseconds(intervalMs) * kReadingLifeInIntervals, kShortestReadingLife);
    std::lock_guard lock(m_mutex);
    m_readingLife = life;
}

// Before the first reading there is nothing to show, not even the totals:
// until then they may not yet be the ones the program keeps.
void MetricsFeed::update(const Reading& shown) {
    // A reading shown again with the same stamp, as showComputed does, is not new, so its age
    // still counts from when it first arrived.
    const bool newReading = shown.readAt && shown.readAt != m_shownReadAt;
    m_shownReadAt = shown.readAt;
    // A missing callback counts as 0.
    const std::uint64_t cycles = count(m_sources.cycles ? m_sources.cycles() : 0);
    const std::uint64_t reconnects = count(m_sources.reconnects ? m_sources.reconnects() : 0);
    std::optional<RecentReading> recent;
    std::optional<RunningTotals> totals;
    std::optional<double> readAt;
    // Without a stamp, the reading, the totals and the last reading time are all stored as empty.
    if (shown.readAt) {
        recent.emplace();
        totals.emplace();
        recent->basic = shown.basic;
        recent->chargerBatteryVoltage = shown.chargerBatteryVoltage;
        copyComputed(shown, m_sources, *recent, *totals);
        readAt = unixSeconds(*shown.readAt);
    }
    const Clock::MonotonicTime now = m_clock.monotonicNow();
    std::lock_guard lock(m_mutex);
    m_values.reading = recent;
    m_values.totals = totals;
    m_values.lastReadingUnixSeconds = readAt;
    m_values.cycles = cycles;
    m_values.reconnects = reconnects;
    if (newReading) {
        m_readingArrived = now;
    }
}

bool MetricsFeed::readingIsRecent(Clock::MonotonicTime now) const {
    // The comparison is strict: a reading exactly one life old is already dropped.
    return now - m_readingArrived < m_readingLife;
}

MetricsValues MetricsFeed::values() const {
    const Clock::MonotonicTime now = m_clock.monotonicNow();
    MetricsValues values;
    {
        std::lock_guard lock(m_mutex);
        values = m_values;
        // Only the reading's series go; the totals and the last reading time stay. The problems,
        // faults and second PV are attached only to a recent reading.
        if (!readingIsRecent(now)) {
            values.reading.reset();
        } else if (values.reading) {
            values.reading->problems = m_recentFacts.problems;
            values.reading->activeFaults = m_recentFacts.activeFaults;
            values.reading->secondPv = m_recentFacts.secondPv;
        }
    }
    // These are read outside the lock, at the scrape itself, rather than copied at the last
    // refresh.
    values.connected = m_sources.linkState.connected();
    values.inverterSerial = m_sources.linkState.inverterSerial();
    values.exchangesNotSent = m_sources.failures.notSent;
    values.exchangesWithoutReply = m_sources.failures.noReply;
    values.exchangesWithBadReply = m_sources.failures.badReply;
    return values;
}

}  // namespace brevanto
