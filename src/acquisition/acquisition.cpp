/*
 * Wires together the measurement cycle, the inverter knowledge, the slow lane and the reading
 * thread, which is built from two callbacks: one runs a cycle, the other reads the gates. The
 * measuring timer's interval is copied into an atomic and into the time base's longest step at
 * construction and on every change. Connects and web requests resume the thread. stop() ends it
 * while the main thread keeps serving.
 */
#include "acquisition/acquisition.h"

namespace brevanto {

Acquisition::Acquisition(const Services& services, InverterLink& link, const LinkState& linkState,
                         CoreTimer& measuringTimer, RandomInteger random)
    : m_mainThread(services.mainThread),
      m_cycle(services, link, linkState, std::move(random)),
      m_knowledge(services),
      m_slowLane(services, link, linkState, m_knowledge),
      m_measuringIntervalMs(0) {
    // Set once before subscribing, so the gate holds an interval before the timer ever changes.
    followInterval(measuringTimer.interval());
    m_followInterval = measuringTimer.addChangeListener(
        [this, &measuringTimer] { followInterval(measuringTimer.interval()); });
    m_readPlot = std::make_unique<ReadPlot>(
        [this](CycleWait waited) {
            // Listeners get the reading from the cycle's completion callback; the slow lane then
            // runs as an after-cycle pass, told whether the configuration changed.
            m_cycle.ReadInverter([this] { m_readingListeners.notify(m_cycle.reading()); }, waited);
            m_slowLane.run(true, m_cycle.configurationChanged());
        },
        [this] {
            // Loaded fresh each time, since the main thread may change any gate between two
            // cycles.
            return ReadPlot::Gates{m_onRequestOnly.load(), m_stopReading.load(),
                                   m_measuringIntervalMs.load()};
        });
    m_slowLane.setSecondPvListener(
        [this](std::optional<double> watts) { m_cycle.readings().secondPvPower = watts; });
    // The between-cycles pass runs with afterCycle false, so the plan asks only for warnings that
    // are overdue.
    m_readPlot->setBetweenCycles(
        [this] { m_slowLane.run(false, false); },
        std::chrono::duration_cast<std::chrono::milliseconds>(InquiryPlan::kWarningsAtLeastEvery));
}

void Acquisition::followInterval(int intervalMs) {
    m_measuringIntervalMs = intervalMs;
    m_cycle.timeBase().setLongestStep(
        ReadTimeBase::longestStepFor(std::chrono::milliseconds(intervalMs)));
}

Acquisition::~Acquisition() {
    stop();
}

ConnectionHooks Acquisition::connectionHooks() {
    ConnectionHooks hooks;
    hooks.startReading = [this] { startReading(); };
    hooks.setStopReading = [this](bool stop) { setStopReading(stop); };
    hooks.loopCount = [this]() -> std::optional<int> { return loopCount(); };
    return hooks;
}

void Acquisition::startReading() {
    // Restarted before resuming, so the first energy step after a connect counts from now and no
    // stale second-string power is added.
    m_cycle.timeBase().restart();
    m_cycle.readings().secondPvPower.reset();
    m_slowLane.restart();
    m_readPlot->Resume();
}

void Acquisition::resumeIfSuspended() {
    if (m_readPlot->Suspended()) {
        m_readPlot->Resume();
    }
}

void Acquisition::wakeForWeb() {
    // A set StopReading keeps the thread asleep even when a request comes in.
    if (m_onRequestOnly && !m_stopReading) {
        resumeIfSuspended();
    }
}

void Acquisition::stop() {
    // Already finished: only joined, which is what a destructor after an explicit stop() meets.
    if (m_readPlot->Finished()) {
        m_readPlot->WaitFor();
        return;
    }
    // The thread must not suspend itself again on its way out. A suspended
    // thread ends on Terminate at once, without another cycle; a running one
    // finishes its cycle, whose hand-overs this thread serves.
    m_stopReading = false;
    m_readPlot->Terminate();
    m_mainThread.serveUntil([this] { return m_readPlot->Finished(); }, "the reading thread");
    m_readPlot->WaitFor();
}

}  // namespace brevanto
