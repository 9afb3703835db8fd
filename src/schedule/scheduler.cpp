/*
 * Drives the running program from timer callbacks on one Scheduler. Each handler first takes
 * m_busy through OneAtATime and returns at once if another handler holds it. The one-second tick
 * moves the tick times on, refreshes the display, switches output timer A, rolls the day over, and
 * reports mode switches and line faults. Sampling checks the day change, then adds a row of the
 * shown texts to both day logs.
 */
#include "schedule/scheduler.h"

#include <string>

#include "acquisition/linetrend.h"
#include "schedule/oneatatime.h"
#include "schedule/timecrossing.h"

namespace brevanto {

Scheduler::Scheduler(const Services& services, SchedulerParts parts, SchedulerHooks hooks)
    : m_services(services), m_parts(parts), m_hooks(std::move(hooks)) {
    const LocalDateTime now = m_services.clock.now();
    // Both references start at construction, so timer A's first span runs from construction to the
    // first tick.
    m_tickTime = now.time;
    m_prevTickTime = now.time;
    m_logDate = now.date;
    m_tickDate = now.date;
    m_lastSample = now;
}

void Scheduler::TimerTimer() {
    const OneAtATime guard(m_busy);
    if (!guard.entered()) {
        return;
    }
    const LocalDateTime tick = m_services.clock.now();
    // Taken before the tick fields move on: it is the previous tick's moment, which the
    // clock-went-back event quotes.
    const LocalDateTime before{m_tickDate, m_tickTime};
    m_hooks.showClock();
    m_prevTickTime = m_tickTime;
    m_tickTime = tick.time;
    m_tickDate = tick.date;
    m_hooks.updateDisplay();
    m_parts.connection.ReconnectWatchdog();
    outputTimerA();
    // A fresh reading, not `tick`: the day change and the reports use the moment after the
    // display, watchdog and timer A have run.
    const LocalDateTime now = m_services.clock.now();
    dayChangeIfDue(now, before);
    reportModeSwitch(now);
    reportLineFault(now);
    m_parts.connection.setLastLoopCount(m_parts.acquisition.loopCount());
}

// Timer B, C and D keep their settings but switch nothing; "Anext" and the
// input take no part.
void Scheduler::outputTimerA() {
    TDati& live = settings();
    if (!live.timerEnabled[0]) {
        return;
    }
    if (timeReached(m_prevTickTime, m_tickTime, live.timeOn[0].time)) {
        m_hooks.setReqByWebBox(true);
        // The window's box and the setting are set together, so the two agree.
        live.reqByWeb = true;
        m_services.events.WriteEvent(" Timer ON ");
    }
    // Off is tested after On, so when both times fall within one tick's span the output ends off.
    if (timeReached(m_prevTickTime, m_tickTime, live.timeOff[0].time)) {
        m_hooks.setReqByWebBox(false);
        live.reqByWeb = false;
        m_services.events.WriteEvent(" Timer OFF ");
    }
}

void Scheduler::reportModeSwitch(const LocalDateTime& now) {
    OperatingState& state = m_parts.acquisition.operatingState();
    // Only 1 and 2 are reported; any other value returns without touching ModeSwitch.
    const char* what = state.ModeSwitch == 1   ? "Inverter switched from Line-bypass to Battery: "
                       : state.ModeSwitch == 2 ? "Inverter switched from Battery To Line-Bypass: "
                                               : nullptr;
    if (what == nullptr) {
        return;
    }
    const std::string text = what + m_services.format.formatDateTime(now);
    if (settings().mailOut[3]) {
        m_parts.mail.SendMail(text, {});
    }
    m_services.events.WriteEvent(EventKind::ModeSwitch, text);
    // Cleared after the mail and the event, so each switch the acquisition flags is reported once.
    state.ModeSwitch = 0;
}

void Scheduler::reportLineFault(const LocalDateTime& now) {
    LineState& line = m_parts.acquisition.lineState();
    const int threshold = FaultThreshold(settings().measTime);
    // Say FaultThreshold gives -10: a trend of -12 on a line not yet down is a fault. With the
    // flag then set, -12 is not a fault, and -12 < 10 returns. A trend of 10 or more reports the
    // line restored.
    const bool fault = line.LineTrend <= threshold && !line.LineDownFlag;
    if (!fault && line.LineTrend < -threshold) {
        return;
    }
    const std::string at = m_services.format.formatDateTime(now);
    // The event says "Fault", the mail "fault".
    m_services.events.WriteEvent(fault ? EventKind::LineFault : EventKind::LineRestored,
                                 fault ? EventLevel::Warning : EventLevel::Information,
                                 (fault ? "Line Fault: " : "Line restored: ") + at);
    if (settings().mailOut[4]) {
        m_parts.mail.SendMail((fault ? "Line fault: " : "Line restored: ") + at, {});
    }
    m_hooks.showLineFault(fault);
    // The flag keeps a line that stays down from being reported again each tick.
    line.LineDownFlag = fault;
    if (!fault) {
        // Resetting the trend to 0 means a restored report needs the trend to climb past the bound
        // again.
        line.LineTrend = 0;
        line.LineDownCount = 0;
    }
}

void Scheduler::Timer1Timer() {
    const OneAtATime guard(m_busy);
    if (!guard.entered()) {
        return;
    }
    CoreTimer& timer1 = m_parts.timers.Timer1;
    const bool wasEnabled = timer1.enabled();
    // Timer1 is stopped while the sample runs, then put back to the state it had on entry rather
    // than simply enabled.
    timer1.setEnabled(false);
    // The first sample starts Timer3; from then on Timer1 takes no samples while Timer3 stays
    // enabled.
    if (!m_parts.timers.Timer3.enabled()) {
        m_lastSample = SampleLogRows();
        m_parts.timers.Timer3.setEnabled(true);
        if (settings().autoConnect && m_parts.settings.AutoConnectPending()) {
            // The pending mark is cleared before the listeners run, so the window is sent to the
            // tray once per pending connect.
            m_parts.settings.clearAutoConnectPending();
            m_sendToTray.notify();
        }
    }
    timer1.setEnabled(wasEnabled);
}

// With LogBasic clear no rows are taken, whatever LogComputed says.
void Scheduler::Timer3Timer() {
    const OneAtATime guard(m_busy);
    // When no row is taken, m_lastSample keeps the previous sample's moment.
    if (guard.entered() && settings().logBasic) {
        m_lastSample = SampleLogRows();
    }
}

void Scheduler::TimerOffTimer() {
    // The handler stops its own timer and clears the armed mark, so it acts once per arming.
    m_parts.timers.TimerOff.setEnabled(false);
    settings().OffTimerArmed = false;
}

LocalDateTime Scheduler::SampleLogRows() {
    const LocalDateTime now = m_services.clock.now();
    if (settings().reqByWeb) {
        // In the ReqByWeb mode the moment is returned with no day-change check and no row.
        return now;
    }
    // A row taken just after midnight, before the tick has seen the new
    // day, belongs to the new day's file.
    dayChangeIfDue(now, {m_tickDate, m_tickTime});
    const std::string time = m_services.format.formatTime(now.time);
    const std::string date = m_services.format.formatDate(now.date);
    const DisplayTexts& shown = m_hooks.shownTexts();
    const TDati& live = settings();
    // A log that is not kept writes no file, not even row by row.
    const auto file = [](bool kept) {
        return kept ? DayLog::RowFile::Append : DayLog::RowFile::TableOnly;
    };
    DayLog& basic = m_parts.daily.basic();
    basic.setHeader(live.basicLabels);
    basic.addRow(time, date, shown.basic, file(live.logBasic));
    DayLog& computed = m_parts.daily.computed();
    computed.setHeader(live.computedLabels);
    computed.addRow(time, date, shown.computed, file(live.logComputed));
    return now;
}

}  // namespace brevanto
