// The reconnect watchdog: a reading thread that stops finishing cycles gets
// the link dropped and, five seconds later, connected again. Ticks and the
// reconnect timer are driven by hand.
#include <algorithm>

#include <gtest/gtest.h>

#include "connectionfixture.h"

namespace brevanto::testing {
namespace {

using Lines = std::vector<std::string>;

// Same helper as in the search tests: appends more to a copy of lines.
Lines concat(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Every watchdog test starts with autoReConnect on; cases that need it off set it before
// connecting.
class WatchdogTest : public ConnectionFixture {
protected:
    WatchdogTest() { settings.autoReConnect = true; }

    void healthyTicks(int count) {
        for (int i = 0; i < count; ++i) {
            // Advancing the count before each tick stands for a finished cycle, so the watchdog
            // sees the count move. This needs loopCount to hold a value.
            ++*loopCount;
            schedulerTick();
        }
    }
    // One watchdog disconnect and its reconnect, in test mode.
    int stallAndReconnect() {
        // Uses the default limit of 100, then fires the reconnect timer by hand instead of waiting
        // its five seconds; returns the stalled tick count.
        const int ticks = stalledTicksUntilDisconnect();
        EXPECT_TRUE(timerConnect.enabled());
        manager.TimerConnectTimer();
        EXPECT_TRUE(linkState.connected());
        return ticks;
    }
};

// One Timer1 interval and the number of stalled ticks it allows.
struct IntervalCase {
    int intervalMs;
    int ticks;  // stalled ticks until the disconnect
};

void PrintTo(const IntervalCase& c, std::ostream* os) {
    *os << c.intervalMs << " ms";
}

class WatchdogIntervalTest : public WatchdogTest,
                             public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(WatchdogIntervalTest, DropsTheLinkAfterTwoIntervalsAndEightTicks) {
    // Timer1 is set before connecting, so this is the interval in force while the watchdog counts.
    timer1.setInterval(GetParam().intervalMs);
    connectInTestMode();
    // Five healthy ticks come before the stall; only the stalled ticks after them are counted by
    // the helper.
    healthyTicks(5);
    // The test-mode disconnect writes only its one line; Timer stops and the reconnect timer is
    // armed at 5000 ms.
    EXPECT_EQ(stalledTicksUntilDisconnect(), GetParam().ticks);
    EXPECT_EQ(takeEvents(), Lines{"Disconnected in Test Mode."});
    EXPECT_FALSE(timer.enabled());
    EXPECT_TRUE(timerConnect.enabled());
    EXPECT_EQ(timerConnect.interval(), 5000);
}

// 500 and 1000 ms both give 8 ticks; from 2000 ms up each further second adds two ticks, e.g. 5000
// gives 17 and 10000 gives 27.
INSTANTIATE_TEST_SUITE_P(Intervals, WatchdogIntervalTest,
                         ::testing::Values(IntervalCase{500, 8}, IntervalCase{1000, 8},
                                           IntervalCase{2000, 11}, IntervalCase{5000, 17},
                                           IntervalCase{10000, 27}),
                         [](const auto& info) {
                             return std::to_string(info.param.intervalMs) + "ms";
                         });

TEST_F(WatchdogTest, AFinishedCycleStartsTheCountAgain) {
    // At 5000 ms the drop comes on the 17th stalled tick, so runs of 16 never reach it.
    timer1.setInterval(5000);
    connectInTestMode();
    for (int round = 0; round < 3; ++round) {
        // Each round stalls 16 ticks and then finishes one cycle. 48 stalled ticks in all leave
        // the link up, so each healthy tick restarts the count.
        EXPECT_EQ(stalledTicksUntilDisconnect(16), 0);
        healthyTicks(1);
    }
    EXPECT_TRUE(linkState.connected());
    EXPECT_FALSE(timerConnect.enabled());
}

struct NeverCase {
    const char* name;
    // The two ways the watchdog must stay idle: reconnect switched off, or no reading thread to
    // watch.
    bool autoReConnect;
    bool threadExists;
};

void PrintTo(const NeverCase& c, std::ostream* os) {
    *os << c.name;
}

class WatchdogNeverTest : public WatchdogTest, public ::testing::WithParamInterface<NeverCase> {};

TEST_P(WatchdogNeverTest, LeavesTheLinkAlone) {
    settings.autoReConnect = GetParam().autoReConnect;
    if (!GetParam().threadExists) {
        // An empty loopCount makes the hook report no thread, and schedulerTick then notes
        // nothing.
        loopCount.reset();
    }
    connectInTestMode();
    // A thousand stalled ticks bring no disconnect, no line and no armed reconnect.
    EXPECT_EQ(stalledTicksUntilDisconnect(1000), 0);
    EXPECT_TRUE(events.messages().empty());
    EXPECT_FALSE(timerConnect.enabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchdogNeverTest,
                         ::testing::Values(NeverCase{"AutoReConnectOff", false, true},
                                           NeverCase{"NoReadingThread", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WatchdogTest, ReconnectsThroughTheSearchFiveSecondsAfterTheDrop) {
    // At 5000 ms, after three healthy ticks, the drop comes on tick 17, the same count as in test
    // mode.
    timer1.setInterval(5000);
    placeSimulator(12);
    manager.ConnectInverter();
    ASSERT_TRUE(linkState.connected());
    events.clear();
    healthyTicks(3);
    EXPECT_EQ(stalledTicksUntilDisconnect(), 17);
    // Outside test mode the watchdog's drop writes nothing and leaves the caption at ---.
    EXPECT_TRUE(events.messages().empty());
    EXPECT_EQ(linkState.labelCaption(), "---");
    EXPECT_FALSE(link.isOpen());
    ASSERT_TRUE(timerConnect.enabled());
    EXPECT_EQ(timerConnect.interval(), 5000);

    // The reconnect reruns the search from COM1, finds 12 again and adds the AutoReconnect line;
    // the reading hook is started a second time.
    manager.TimerConnectTimer();
    Lines expected = notFoundLines(1, 11);
    expected.insert(expected.end(), {"Trying port COM12...", "Inverter connected.",
                                     "Connected to " + portPath(12) + " port and Inverter.",
                                     "AutoReconnect executed."});
    EXPECT_EQ(takeEvents(), expected);
    EXPECT_EQ(linkState.labelCaption(), "Connected");
    EXPECT_TRUE(timer.enabled());
    EXPECT_FALSE(timerConnect.enabled());
    EXPECT_EQ(readingStarts, 2);
}

// The line the sixth reconnect in a row adds.
constexpr const char* kFatal =
    "FATAL: maximum number of reconnect attempt has been made. Check cable and Inverter.";

Lines reconnectLines(bool fatal) {
    // In test mode each stall and reconnect writes the disconnect, connect and AutoReconnect
    // lines, with the FATAL line after them when asked.
    Lines lines{"Disconnected in Test Mode.", "Connected in Test Mode.", "AutoReconnect executed."};
    if (fatal) {
        lines.push_back(kFatal);
    }
    return lines;
}

TEST_F(WatchdogTest, TheSixthReconnectInARowIsFatalAndTheNextStallStartsAfresh) {
    connectInTestMode();
    std::vector<int> ticks;
    Lines expected;
    // Seven stalls in a row with no healthy tick; only the sixth reconnect writes FATAL.
    for (int attempt = 1; attempt <= 7; ++attempt) {
        ticks.push_back(stallAndReconnect());
        const Lines lines = reconnectLines(attempt == 6);
        expected.insert(expected.end(), lines.begin(), lines.end());
    }
    // After the FATAL line one tick clears the counters, then eight more.
    EXPECT_EQ(ticks, (std::vector<int>{8, 8, 8, 8, 8, 8, 9}));
    EXPECT_EQ(takeEvents(), expected);
}

TEST_F(WatchdogTest, AHealthyTickBetweenReconnectsEndsTheSeries) {
    connectInTestMode();
    // Five reconnects, one short of FATAL.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        stallAndReconnect();
    }
    // One finished cycle in between; if the series carried on, FATAL would follow the first
    // attempt below.
    healthyTicks(1);
    Lines fatalLines;
    for (int attempt = 1; attempt <= 6; ++attempt) {
        stallAndReconnect();
        for (const std::string& line : takeEvents()) {
            if (line == kFatal) {
                // Records which attempt of the new series wrote FATAL; only the sixth should.
                fatalLines.push_back("after attempt " + std::to_string(attempt));
            }
        }
    }
    EXPECT_EQ(fatalLines, Lines{"after attempt 6"});
}

TEST_F(WatchdogTest, TheReconnectTimerLeavesALinkTheUserRestoredAlone) {
    connectInTestMode();
    // The watchdog has dropped the link and armed the reconnect.
    ASSERT_GT(stalledTicksUntilDisconnect(), 0);
    manager.ConnectInverter();  // the user, within the five seconds
    events.clear();
    // The timer firing on a link the user restored does nothing visible and stops itself.
    manager.TimerConnectTimer();
    EXPECT_TRUE(linkState.connected());
    EXPECT_TRUE(events.messages().empty());
    EXPECT_FALSE(timerConnect.enabled());
}

// The link drops with the device, not cycles later: the reading thread's
// next exchange meets the hang-up.
class LostLinkTest : public WatchdogTest {
protected:
    // Connects through the search to a simulator at the port, then discards the connect lines.
    void connectAt(int portNumber) {
        placeSimulator(portNumber);
        manager.ConnectInverter();
        ASSERT_TRUE(linkState.connected());
        events.clear();
    }
    void readingMeetsTheHangUp(int portNumber) {
        unplug(portNumber);
        // The query the reading thread would make next; it meets the hang-up, which drops the link
        // at once.
        link.query(InverterCommand::QPIGS, true);
    }
    std::string lostLine(int portNumber) const {
        return "Connection to " + portPath(portNumber) + " lost: Input/output error.";
    }
};

// With autoReConnect off the loss leaves the Failed state, every timer stopped and no reconnect
// armed.
TEST_F(LostLinkTest, WithoutAutoReConnectTheLinkEndsInError) {
    settings.autoReConnect = false;
    connectAt(12);
    readingMeetsTheHangUp(12);
    EXPECT_EQ(takeEvents(), Lines{lostLine(12)});
    EXPECT_EQ(linkState.phase(), LinkPhase::Failed);
    EXPECT_EQ(linkState.labelCaption(), "Error");
    EXPECT_FALSE(link.isOpen());
    EXPECT_FALSE(timer.enabled() || timer1.enabled());
    EXPECT_FALSE(timerConnect.enabled());
    EXPECT_EQ(stopReading, true);
}

struct ComeBackCase {
    const char* name;
    bool autoSearch;
    // The port the simulator is restarted at.
    int backAt;
};

void PrintTo(const ComeBackCase& c, std::ostream* os) {
    *os << c.name;
}

class LostLinkComeBackTest : public LostLinkTest,
                             public ::testing::WithParamInterface<ComeBackCase> {};

TEST_P(LostLinkComeBackTest, TheReconnectFindsTheInverterAgain) {
    // With the search off the reconnect opens only the configured index 12; with it on, the search
    // finds the simulator wherever it is, here COM7.
    settings.autoSearch = GetParam().autoSearch;
    settings.comPortIndex = 12;
    connectAt(12);
    readingMeetsTheHangUp(12);
    EXPECT_EQ(takeEvents(), Lines{lostLine(12)});
    // The phase is Idle, not Failed, while the reconnect waits its 5000 ms.
    EXPECT_EQ(linkState.phase(), LinkPhase::Idle);
    ASSERT_TRUE(timerConnect.enabled());
    EXPECT_EQ(timerConnect.interval(), 5000);

    placeSimulator(GetParam().backAt);  // the simulator started again
    manager.TimerConnectTimer();
    ASSERT_TRUE(linkState.connected());
    EXPECT_EQ(linkState.labelCaption(), "Connected");
    // A query over the new link returns a valid reply, so the reopened port is really in use.
    EXPECT_EQ(link.query(InverterCommand::QPIGS, true).valid, true);
    EXPECT_FALSE(timerConnect.enabled());
    EXPECT_EQ(readingStarts, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, LostLinkComeBackTest,
                         ::testing::Values(ComeBackCase{"SamePathConfigured", false, 12},
                                           ComeBackCase{"AnotherPortSearched", true, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

// Attempts that keep failing wait twice as long each time, up to five
// minutes; only the first writes the search's lines.
TEST_F(LostLinkTest, FailingReconnectsBackOffAndWriteOneLineEach) {
    connectAt(12);
    readingMeetsTheHangUp(12);
    events.clear();
    // Only this first failing attempt writes the full search, its closing lines and the
    // AutoReconnect line.
    manager.TimerConnectTimer();
    EXPECT_EQ(takeEvents(),
              concat(notFoundLines(1, PortMap::kLastPort),
                     {"Port not found in system.", absentLine(1), "AutoReconnect executed."}));
    // Delays are read after each attempt, so each line names the wait before the next. Doubling
    // from 10000 ms reaches 160000, and 320000 is then capped at 300000.
    std::vector<int> delays{timerConnect.interval()};
    for (int attempt = 2; attempt <= 8; ++attempt) {
        ASSERT_TRUE(timerConnect.enabled()) << attempt;
        manager.TimerConnectTimer();
        const int seconds = timerConnect.interval() / 1000;
        Lines expected{"AutoReconnect executed: Port not found in system. Next attempt in " +
                       std::to_string(seconds) + " s."};
        // The sixth failure in a row adds FATAL, yet the timer keeps running for the seventh and
        // eighth.
        if (attempt == 6) {
            expected.push_back(kFatal);
        }
        EXPECT_EQ(takeEvents(), expected) << attempt;
        delays.push_back(timerConnect.interval());
    }
    EXPECT_EQ(delays,
              (std::vector<int>{10000, 20000, 40000, 80000, 160000, 300000, 300000, 300000}));

    // Once the simulator is back, a success writes one combined line and stops the timer.
    placeSimulator(12);
    manager.TimerConnectTimer();
    EXPECT_EQ(takeEvents(), Lines{"AutoReconnect executed: Connected to " + portPath(12) +
                                  " port and Inverter."});
    EXPECT_TRUE(linkState.connected());
    EXPECT_FALSE(timerConnect.enabled());
}

enum class UserClick { ConnectThenDisconnect, TestBox };

class ReconnectCancelTest : public WatchdogTest, public ::testing::WithParamInterface<UserClick> {
protected:
    // ConnectThenDisconnect clicks twice: the box is still checked, so the first call connects in
    // test mode and the second disconnects. TestBox unchecks the box and runs its click.
    void click(UserClick which) {
        switch (which) {
            case UserClick::ConnectThenDisconnect:
                manager.ConnectInverter();
                manager.ConnectInverter();
                return;
            case UserClick::TestBox:
                linkState.setTestChecked(false);
                manager.TestClick();
                return;
        }
    }
};

// While the reconnect waits, the user takes the link in hand: the port is
// not grabbed back behind their back.
TEST_P(ReconnectCancelTest, TheUsersClickCancelsThePendingReconnect) {
    connectInTestMode();
    // The stall has armed the reconnect before the user acts.
    ASSERT_GT(stalledTicksUntilDisconnect(), 0);
    ASSERT_TRUE(timerConnect.enabled());
    click(GetParam());
    // Either click stops the pending reconnect and leaves the link down.
    EXPECT_FALSE(timerConnect.enabled());
    EXPECT_FALSE(linkState.connected());
}

INSTANTIATE_TEST_SUITE_P(Clicks, ReconnectCancelTest,
                         ::testing::Values(UserClick::ConnectThenDisconnect, UserClick::TestBox),
                         [](const auto& info) {
                             // Names the two cases in gtest's output.
                             return info.param == UserClick::TestBox
                                        ? std::string("TestBox")
                                        : std::string("ConnectThenDisconnect");
                         });

}  // namespace
}  // namespace brevanto::testing
