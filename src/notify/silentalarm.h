// The inverter silent alarm: when the program has been trying to reach the
// inverter for the owner's minutes ([Notify] SilentMinutes) without the
// link running, one journal line says so, "Inverter not answering for 10
// minutes.", and when the link runs again another, "Inverter answering
// again.": once per outage, both of the InverterSilent kind that the
// notices listen to. An outage is the time the link spends connecting and
// failing to; a link the owner has taken down ("Disconnect", or never
// connected) is no outage. The time is the clock's monotonic one, so a
// wall clock set back or forward neither raises nor delays the alarm.
// Everything here runs on the main thread.
#pragma once

#include <optional>

#include "link/linkstate.h"
#include "platform/clock.h"
#include "platform/coretimer.h"
#include "platform/eventsink.h"
#include "platform/listeners.h"

namespace brevanto {

class SilentAlarm {
public:
    // How often the timer looks while an outage lasts: how late the alarm
    // may be.
    static constexpr int kCheckIntervalMs = 10 * 1000;

    SilentAlarm(const Clock& clock, EventSink& events, LinkState& link);
    SilentAlarm(const SilentAlarm&) = delete;
    SilentAlarm& operator=(const SilentAlarm&) = delete;

    // [Notify] SilentMinutes; 0 (or less) turns the alarm off. An outage
    // already said still has its end said.
    void setMinutes(int minutes);
    // The timer's handler: says the outage once it has lasted the minutes.
    void check();

    // Runs while an outage is counted and not yet said; bound to a real
    // timer as the main window's timers are.
    CoreTimer timer{kCheckIntervalMs};

private:
    void followLink();
    void armTimer();

    const Clock& m_clock;
    EventSink& m_events;
    const LinkState& m_link;
    int m_minutes = 0;
    // When the outage under way began; none while the link runs or rests.
    std::optional<Clock::MonotonicTime> m_since;
    bool m_said = false;
    Subscription m_linkChanges;
};

}  // namespace brevanto
