#include "acquisition/readplot.h"

#include <algorithm>
#include <chrono>

#include "platform/faultreport.h"

namespace brevanto {

ReadPlot::ReadPlot(std::function<void(CycleWait)> cycle, std::function<Gates()> gates)
    : m_cycle(std::move(cycle)), m_gates(std::move(gates)), m_thread([this] { Execute(); }) {}

ReadPlot::ReadPlot(std::function<void()> cycle, std::function<Gates()> gates)
    : ReadPlot([cycle = std::move(cycle)](CycleWait) { cycle(); }, std::move(gates)) {}

ReadPlot::~ReadPlot() {
    Terminate();
    WaitFor();
}

void ReadPlot::Resume() {
    std::lock_guard lock(m_mutex);
    m_suspended = false;
    m_wake.notify_all();
}

bool ReadPlot::Suspended() const {
    std::lock_guard lock(m_mutex);
    return m_suspended;
}

void ReadPlot::Terminate() {
    std::lock_guard lock(m_mutex);
    m_terminated = true;
    m_wake.notify_all();
}

bool ReadPlot::Terminated() const {
    std::lock_guard lock(m_mutex);
    return m_terminated;
}

void ReadPlot::WaitFor() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

int ReadPlot::LoopCount() const {
    std::lock_guard lock(m_mutex);
    return m_loopCount;
}

// Suspends while `asked` says so of the gates. The gates are read and the
// thread parked under one lock, so a Resume() that comes after they were read
// takes this lock after the wait has begun, and wakes it: it cannot be lost.
ReadPlot::GateWait ReadPlot::suspendWhile(std::unique_lock<std::mutex>& lock,
                                          bool (*asked)(const Gates&)) {
    if (m_terminated) {
        return GateWait::Terminated;
    }
    if (!asked(m_gates())) {
        return GateWait::Passed;
    }
    m_suspended = true;
    m_wake.wait(lock, [this] { return !m_suspended || m_terminated; });
    return m_terminated ? GateWait::Terminated : GateWait::Waited;
}

// After the sleep: one cycle per wake-up in the ReqByWeb mode, then none at
// all while the link is down. A wait for the link ends in a connect, which
// starts the energy count afresh, so the cycle after it answers no request.
std::optional<CycleWait> ReadPlot::pauseAsTheGatesSay() {
    std::unique_lock lock(m_mutex);
    const GateWait request = suspendWhile(lock, [](const Gates& g) { return g.reqByWeb; });
    if (request == GateWait::Terminated) {
        return std::nullopt;
    }
    const GateWait link = suspendWhile(lock, [](const Gates& g) { return g.stopReading; });
    if (link == GateWait::Terminated) {
        return std::nullopt;
    }
    const bool answersRequest = request == GateWait::Waited && link == GateWait::Passed;
    return answersRequest ? CycleWait::Request : CycleWait::Interval;
}

bool ReadPlot::sleepFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(m_mutex);
    return !m_wake.wait_for(lock, duration, [this] { return m_terminated; });
}

void ReadPlot::setBetweenCycles(std::function<void()> work, std::chrono::milliseconds every) {
    std::lock_guard lock(m_mutex);
    m_between = std::move(work);
    m_betweenEvery = every;
}

bool ReadPlot::sleepInterval(int intervalMs) {
    using std::chrono::steady_clock;
    std::function<void()> between;
    std::chrono::milliseconds every{0};
    {
        std::lock_guard lock(m_mutex);
        between = m_between;
        every = m_betweenEvery;
    }
    const std::chrono::milliseconds interval(intervalMs);
    if (!between || every <= std::chrono::milliseconds::zero() || interval <= every) {
        return sleepFor(interval);
    }
    const auto end = steady_clock::now() + interval;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - steady_clock::now());
        if (left <= std::chrono::milliseconds::zero()) {
            return true;
        }
        if (!sleepFor(std::min(left, every))) {
            return false;
        }
        if (steady_clock::now() < end) {
            runReportingFaults("work between reading cycles", between);
        }
    }
}

bool ReadPlot::Finished() const {
    std::lock_guard lock(m_mutex);
    return m_finished;
}

void ReadPlot::Execute() {
    runCycles();
    std::lock_guard lock(m_mutex);
    m_finished = true;
}

// A fault in one cycle must not take the program down with the thread; the
// next cycle tries again, and the watchdog sees cycles still finishing.
void ReadPlot::runCycle(CycleWait waited) {
    runReportingFaults("reading cycle", [this, waited] { m_cycle(waited); });
}

void ReadPlot::runCycles() {
    {
        // Created suspended: the first Resume() starts the first cycle.
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_suspended || m_terminated; });
        if (m_terminated) {
            return;
        }
    }
    CycleWait waited = CycleWait::Interval;
    for (;;) {
        runCycle(waited);
        {
            std::lock_guard lock(m_mutex);
            ++m_loopCount;
            if (m_terminated) {
                return;
            }
        }
        if (!sleepInterval(m_gates().intervalMs)) {
            return;
        }
        const std::optional<CycleWait> pause = pauseAsTheGatesSay();
        if (!pause) {
            return;
        }
        waited = *pause;
    }
}

}  // namespace brevanto
