// The hand-over of a control page's change to the main thread: asked and
// answered, given up after the patience, let go by a stopping server; and a
// change given up is never asked later.
#include "web/controlrequestrelay.h"

#include <atomic>
#include <deque>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "support/waituntil.h"

namespace brevanto {
namespace {

using Outcome = ControlRequestRelay::Outcome;
using std::chrono::milliseconds;

// A main thread whose inbox the test empties when it chooses.
class HeldInbox final : public MainThreadInvoker {
public:
    // invokeAndWait runs the work at once on the caller's thread. Only post() queues work for
    // runAll.
    void invokeAndWait(std::function<void()> work) override { work(); }
    void post(std::function<void()> work) override {
        std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
    }
    std::size_t waiting() const {
        std::lock_guard lock(m_mutex);
        return m_work.size();
    }
    void runAll() {
        std::deque<std::function<void()>> work;
        {
            std::lock_guard lock(m_mutex);
            // The queue is swapped out under the lock and run after the lock is released. Work
            // that posts again while running therefore does not block on the mutex.
            work.swap(m_work);
        }
        for (const auto& piece : work) {
            piece();
        }
    }

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_work;
};

class ControlRequestRelayTest : public ::testing::Test {
protected:
    ControlRequestRelay::Request counted(std::optional<ControlRecord> stopped = std::nullopt) {
        // Each call bumps `asked` and returns `stopped`. `asked` is atomic because the request
        // runs on whichever thread empties the inbox.
        return [this, stopped] {
            ++asked;
            return stopped;
        };
    }

    bool waitForPost() {
        // Exactly one post is expected, and it means ask() has handed its request to the inbox.
        return testing::waitUntil([this] { return inbox.waiting() == 1; }, testing::pauseBriefly);
    }

    HeldInbox inbox;
    std::atomic<int> asked{0};
};

TEST_F(ControlRequestRelayTest, TheMainThreadsAnswerComesBack) {
    ControlRequestRelay relay(inbox, testing::kWaitGuard);
    ControlRecord stopped;
    stopped.line = "Inverter setting not sent: ...";
    auto answer = std::async(std::launch::async, [&] { return relay.ask(counted(stopped)); });
    ASSERT_TRUE(waitForPost());
    inbox.runAll();
    const ControlRequestRelay::Answer got = answer.get();
    EXPECT_EQ(got.outcome, Outcome::Asked);
    EXPECT_EQ(got.stopped, stopped);

    auto sent = std::async(std::launch::async, [&] { return relay.ask(counted()); });
    ASSERT_TRUE(waitForPost());
    inbox.runAll();
    const ControlRequestRelay::Answer taken = sent.get();
    EXPECT_EQ(taken.outcome, Outcome::Asked);
    EXPECT_FALSE(taken.stopped);
    EXPECT_EQ(asked, 2);
}

TEST_F(ControlRequestRelayTest, AChangeTheMainThreadDidNotTakeInTimeIsNeverAsked) {
    // A 1 ms patience expires before the inbox is emptied, so ask() gives up with Busy.
    ControlRequestRelay relay(inbox, milliseconds(1));
    EXPECT_EQ(relay.ask(counted()).outcome, Outcome::Busy);
    ASSERT_EQ(inbox.waiting(), 1u);
    // The posted work still runs here, but `asked` stays 0. A change that was given up is never
    // asked later.
    inbox.runAll();
    EXPECT_EQ(asked, 0);
}

TEST_F(ControlRequestRelayTest, ClosingLetsEveryWaitGoAndRefusesNewOnesUntilOpened) {
    ControlRequestRelay relay(inbox, testing::kWaitGuard);
    auto waiting = std::async(std::launch::async, [&] { return relay.ask(counted()); });
    ASSERT_TRUE(waitForPost());
    // close() releases the ask that is already waiting, with Closed.
    relay.close();
    EXPECT_EQ(waiting.get().outcome, Outcome::Closed);
    EXPECT_EQ(relay.ask(counted()).outcome, Outcome::Closed);
    // The one queued item is the first ask's. The ask made while closed posted nothing.
    EXPECT_EQ(inbox.waiting(), 1u) << "nothing posted while closed";
    inbox.runAll();
    EXPECT_EQ(asked, 0);

    // After open(), asks are posted and answered again.
    relay.open();
    auto reopened = std::async(std::launch::async, [&] { return relay.ask(counted()); });
    ASSERT_TRUE(waitForPost());
    inbox.runAll();
    EXPECT_EQ(reopened.get().outcome, Outcome::Asked);
    EXPECT_EQ(asked, 1);
}

TEST_F(ControlRequestRelayTest, AFailingRequestIsAnsweredAsNotTaken) {
    ControlRequestRelay relay(inbox, testing::kWaitGuard);
    auto answer = std::async(std::launch::async, [&] {
        // A request that throws is reported as Busy, not as Asked.
        return relay.ask([]() -> std::optional<ControlRecord> { throw std::bad_alloc(); });
    });
    ASSERT_TRUE(waitForPost());
    inbox.runAll();
    EXPECT_EQ(answer.get().outcome, Outcome::Busy);
}

}  // namespace
}  // namespace brevanto
