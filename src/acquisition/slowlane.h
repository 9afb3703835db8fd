// The reading thread's slow lane: after each measurement cycle (and every
// 10 s between cycles when the interval is longer) it asks the unit what
// the plan says is due, one exchange at a time under the link's lock, and
// hands what the answers mean to the main thread's InverterKnowledge. The
// measurement itself is over by then: its reading has been handed over, so
// these exchanges never delay a reading, only the next cycle.
//
// The setting commands the control queues go first, each read back at once.
#pragma once

#include <atomic>
#include <bitset>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "acquisition/inquiryplan.h"
#include "acquisition/inverterknowledge.h"
#include "acquisition/settingwrites.h"
#include "link/inverterlink.h"
#include "link/linkstate.h"
#include "platform/services.h"

namespace brevanto {

class SlowLane : public SettingWriteQueue {
public:
    SlowLane(const Services& services, InverterLink& link, const LinkState& linkState,
             InverterKnowledge& knowledge);

    // Told on the main thread each time the second PV string was asked: its
    // charging power in W, or none when the answer failed. The energy count
    // takes it, so a string that stopped answering adds nothing.
    void setSecondPvListener(std::function<void(std::optional<double>)> listener) {
        m_secondPvListener = std::move(listener);
    }
    // Any thread: the next run starts as after a connect, asking everything.
    // A setting command still queued then is dropped: it was checked
    // against what the unit said before.
    void restart() { m_restart = true; }
    void queueWrite(SettingWrite write) override;
    // Reading thread. `afterCycle`: a measurement cycle has just finished,
    // and `configurationChanged` is what its main values said of the flag.
    void run(bool afterCycle, bool configurationChanged);
    // The line time the lane has taken so far, for the benchmarks.
    std::chrono::steady_clock::duration lineTime() const { return m_lineTime.load(); }

private:
    // What one answer means, handed to the main thread; the result for the plan.
    InquiryResult take(Inquiry inquiry, const InquiryReply& reply);
    void tellSecondPv(std::optional<double> watts);
    // False when the link went down meanwhile.
    bool sendWrites();
    bool send(SettingWrite& write);
    void finish(SettingWrite& write, WriteOutcome outcome);
    std::optional<SettingWrite> nextWrite();
    void dropWrites();
    InquiryReply timedInquire(const std::string& command);
    void sayGivenUp(Inquiry inquiry, const std::string& command, InquiryOutcome outcome);

    const Services& m_services;
    InverterLink& m_link;
    const LinkState& m_linkState;
    InverterKnowledge& m_knowledge;
    std::function<void(std::optional<double>)> m_secondPvListener;
    InquiryPlan m_plan;
    std::atomic<bool> m_restart{true};
    // The counters as last answered, reading thread only.
    InverterCounters m_counters;
    // The questions given up that the journal has been told of this run.
    std::bitset<kInquiryCount> m_saidGivenUp;
    std::atomic<std::chrono::steady_clock::duration> m_lineTime{};
    std::mutex m_writesMutex;
    std::deque<SettingWrite> m_writes;
};

}  // namespace brevanto
