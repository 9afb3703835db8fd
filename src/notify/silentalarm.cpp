/*
 * Follows the link's phases to time an outage from its first connecting or failed phase, writes
 * one journal line when the outage outlasts the owner's minutes, and writes another when the link
 * runs again. The constructor subscribes to link changes and then reads the current phase at once.
 * Each phase change, setMinutes call and alarm re-arms the timer, so the timer runs only while an
 * outage is counted and not yet said.
 */
#include "notify/silentalarm.h"

#include <chrono>
#include <string>

namespace brevanto {

SilentAlarm::SilentAlarm(const Clock& clock, EventSink& events, LinkState& link)
    : m_clock(clock),
      m_events(events),
      m_link(link),
      m_linkChanges(link.addChangeListener([this] { followLink(); })) {
    // Picks up a link that is already connecting or failed when the alarm is made, since no change
    // would report it.
    followLink();
}

void SilentAlarm::setMinutes(int minutes) {
    m_minutes = minutes;
    armTimer();
}

void SilentAlarm::check() {
    // Example with 10 minutes and an outage begun at monotonic time t: a check at t+9 min returns
    // early, and the first check at or after t+10 min writes the line.
    if (!m_since || m_said || m_minutes <= 0 ||
        m_clock.monotonicNow() - *m_since < std::chrono::minutes(m_minutes)) {
        return;
    }
    // Set before arming so that the timer stops; later checks return early until a Running phase
    // clears it.
    m_said = true;
    armTimer();
    m_events.WriteEvent(EventKind::InverterSilent, EventLevel::Error,
                        "Inverter not answering for " + std::to_string(m_minutes) +
                            (m_minutes == 1 ? " minute." : " minutes."));
}

// A reconnect goes from failing to connecting and back: the outage runs on
// through both, from the first.
void SilentAlarm::followLink() {
    switch (m_link.phase()) {
        case LinkPhase::Running:
            m_since.reset();
            if (m_said) {
                m_said = false;
                m_events.WriteEvent(EventKind::InverterSilent, EventLevel::Information,
                                    "Inverter answering again.");
            }
            break;
        // A link taken down ends the count without an "answering again" line; m_said is kept, so a
        // later Running still says the end of an outage already said.
        case LinkPhase::Idle:
            m_since.reset();
            break;
        case LinkPhase::Connecting:
        case LinkPhase::Failed:
            // Only the first such phase sets the start, so Failed, Connecting, Failed counts as
            // one outage.
            if (!m_since) {
                m_since = m_clock.monotonicNow();
            }
            break;
    }
    armTimer();
}

void SilentAlarm::armTimer() {
    timer.setEnabled(m_since.has_value() && !m_said && m_minutes > 0);
}

}  // namespace brevanto
