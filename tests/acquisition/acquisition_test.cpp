// The acquisition unit in test mode, with this thread as the main thread:
// who hears of a finished cycle, what a web request may wake, and the stop.
#include "acquisition/acquisition.h"

#include <numeric>
#include <thread>

#include <gtest/gtest.h>

#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;

class AcquisitionTest : public ::testing::Test {
protected:
    AcquisitionTest() {
        linkState.setTestChecked(true);
        linkState.setPhase(LinkPhase::Running);
    }

    bool serveUntil(const std::function<bool()>& done) { return invoker.runUntil(done, 30s); }

    testing::RecordingPrompts prompts;
    testing::RecordingEventSink events;
    testing::ManualClock clock;
    QueuedInvoker invoker;
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    Services services{clock, format, prompts, invoker, events, {}};
    LinkState linkState;
    InverterLink link{prompts, events, [this] { return linkState.connected(); }};
    CoreTimer measuring{0};
    Acquisition acquisition{services, link, linkState, measuring};
};

TEST_F(AcquisitionTest, EveryFinishedCycleIsToldOnTheMainThreadUntilTheSubscriptionGoes) {
    acquisition.configure({0, " (Refresh = 3 sec.)"});
    std::vector<std::string> stamps;
    auto subscription = acquisition.addReadingListener([&](const Reading& reading) {
        EXPECT_TRUE(invoker.onMainThread());
        EXPECT_EQ(reading.readAt, clock.now());
        stamps.push_back(reading.readAtText);
    });
    acquisition.setStopReading(false);
    acquisition.startReading();
    ASSERT_TRUE(serveUntil([&] { return stamps.size() >= 2; }));
    EXPECT_EQ(stamps[0], "07.03.2015 - 14:02:11 (Refresh = 3 sec.)");

    subscription.cancel();
    const std::size_t told = stamps.size();
    const int cycles = acquisition.loopCount();
    ASSERT_TRUE(serveUntil([&] { return acquisition.loopCount() >= cycles + 2; }));
    EXPECT_EQ(stamps.size(), told);
}

TEST_F(AcquisitionTest, TwoDaysWithoutAGoodReadingCountFiveMinutesOfEnergy) {
    std::vector<int> steps;
    auto subscription = acquisition.addReadingListener([&](const Reading&) {
        steps.push_back(acquisition.readings().ElapsedSeconds);
        if (steps.size() == 1) {
            clock.advance(48h);
        }
    });
    acquisition.setStopReading(false);
    acquisition.startReading();
    ASSERT_TRUE(serveUntil([&] { return steps.size() >= 2; }));
    EXPECT_EQ(steps[1], 300);
}

TEST_F(AcquisitionTest, AWebRequestBuysOneCycleOnlyInTheRequestModeWithTheLinkUp) {
    acquisition.setOnRequestOnly(true);
    acquisition.wakeForWeb();
    EXPECT_TRUE(acquisition.suspended()) << "the link is down: nothing to read";

    acquisition.setStopReading(false);
    acquisition.startReading();
    ASSERT_TRUE(
        serveUntil([&] { return acquisition.loopCount() == 1 && acquisition.suspended(); }));
    acquisition.wakeForWeb();
    ASSERT_TRUE(
        serveUntil([&] { return acquisition.loopCount() == 2 && acquisition.suspended(); }));

    acquisition.setOnRequestOnly(false);
    acquisition.wakeForWeb();
    EXPECT_TRUE(acquisition.suspended()) << "reading on by itself is the watchdog's business";
}

// A disconnect followed at once by a connect, as test mode does them, lands
// anywhere in the thread's loop: also between its look at the gates and its
// suspending itself. Every connect must be followed by finished cycles.
TEST_F(AcquisitionTest, AConnectRightAfterADisconnectAlwaysGetsTheThreadReading) {
    acquisition.setStopReading(false);
    acquisition.startReading();
    for (int pair = 0; pair < 300; ++pair) {
        acquisition.setStopReading(true);  // the disconnect
        for (int i = 0; i < pair % 4; ++i) {
            std::this_thread::yield();
        }
        acquisition.setStopReading(false);  // the connect
        acquisition.startReading();
        const int cycles = acquisition.loopCount();
        ASSERT_TRUE(serveUntil([&] { return acquisition.loopCount() >= cycles + 2; }))
            << "parked after pair " << pair;
    }
}

// The energy of the first reading after a connect covers the time since the
// connect, not the hour the link was down.
TEST_F(AcquisitionTest, AConnectStartsTheTimeBaseAfresh) {
    std::vector<int> elapsed;
    auto subscription = acquisition.addReadingListener(
        [&](const Reading&) { elapsed.push_back(acquisition.readings().ElapsedSeconds); });
    acquisition.setStopReading(false);
    acquisition.startReading();
    ASSERT_TRUE(serveUntil([&] { return acquisition.loopCount() >= 1; }));
    acquisition.setStopReading(true);
    ASSERT_TRUE(serveUntil([&] { return acquisition.suspended(); }));
    clock.advance(3600s);

    const std::size_t before = elapsed.size();
    acquisition.setStopReading(false);
    acquisition.startReading();
    ASSERT_TRUE(serveUntil([&] { return elapsed.size() > before; }));
    EXPECT_EQ(elapsed[before], 0);
}

struct GapCase {
    const char* name;
    bool onRequest;
    int counted;

    friend void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }
};

class AcquisitionGapTest : public AcquisitionTest, public ::testing::WithParamInterface<GapCase> {};

// Readings ten minutes apart. In the request mode the thread waits for each
// on purpose, and each stands for its whole wait; a reading that overdue by
// itself stands for a few intervals at most, as ever.
TEST_P(AcquisitionGapTest, ReadingsTenMinutesApart) {
    constexpr std::size_t kReadings = 4;
    acquisition.setOnRequestOnly(GetParam().onRequest);
    std::vector<int> steps;
    auto subscription = acquisition.addReadingListener([&](const Reading&) {
        steps.push_back(acquisition.readings().ElapsedSeconds);
        if (steps.size() < kReadings) {
            clock.advance(10min);
        }
    });
    acquisition.setStopReading(false);
    acquisition.startReading();
    for (int cycle = 1; GetParam().onRequest && cycle < static_cast<int>(kReadings); ++cycle) {
        ASSERT_TRUE(serveUntil(
            [&] { return acquisition.loopCount() == cycle && acquisition.suspended(); }));
        acquisition.wakeForWeb();
    }
    ASSERT_TRUE(serveUntil([&] { return steps.size() >= kReadings; }));
    const int counted = GetParam().counted;
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + kReadings),
              (std::vector<int>{0, counted, counted, counted}));
}

INSTANTIATE_TEST_SUITE_P(Modes, AcquisitionGapTest,
                         ::testing::Values(GapCase{"OnRequest", true, 600},
                                           GapCase{"ByInterval", false, 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// The link lost while the thread waits for a request, and back: the connect
// starts the count afresh and wakes the thread, and the reading that follows
// stands for a few intervals at most, however late it comes.
TEST_F(AcquisitionTest, ALinkLostAndBackInTheRequestModeKeepsTheCap) {
    acquisition.setOnRequestOnly(true);
    std::vector<int> steps;
    auto subscription = acquisition.addReadingListener(
        [&](const Reading&) { steps.push_back(acquisition.readings().ElapsedSeconds); });
    acquisition.setStopReading(false);
    acquisition.startReading();
    ASSERT_TRUE(
        serveUntil([&] { return acquisition.loopCount() == 1 && acquisition.suspended(); }));

    acquisition.setStopReading(true);  // the link is lost
    clock.advance(10min);
    acquisition.setStopReading(false);  // and back
    acquisition.startReading();
    clock.advance(10min);  // its first reading comes late
    ASSERT_TRUE(
        serveUntil([&] { return acquisition.loopCount() == 2 && acquisition.suspended(); }));
    clock.advance(10min);
    acquisition.wakeForWeb();
    ASSERT_TRUE(
        serveUntil([&] { return acquisition.loopCount() == 3 && acquisition.suspended(); }));
    EXPECT_EQ(steps, (std::vector<int>{0, 300, 600}))
        << "after the first good reading the thread waits on purpose again";
}

// The box checked two seconds after a reading by the interval, then cleared
// while the thread waits for a request: each wait counts whole and once, the
// seconds before the switch with it, and the readings after the clearing go
// on from there.
TEST_F(AcquisitionTest, SwitchingTheRequestModeCountsEverySecondOnce) {
    std::vector<int> steps;
    bool checkTheBox = false;
    auto subscription = acquisition.addReadingListener([&](const Reading&) {
        steps.push_back(acquisition.readings().ElapsedSeconds);
        if (checkTheBox) {
            checkTheBox = false;
            clock.advance(2s);
            acquisition.setOnRequestOnly(true);
        }
    });
    acquisition.setStopReading(false);
    acquisition.startReading();
    ASSERT_TRUE(serveUntil([&] { return acquisition.loopCount() >= 2; }));
    checkTheBox = true;
    ASSERT_TRUE(serveUntil([&] { return acquisition.suspended(); }));
    clock.advance(10min);
    acquisition.wakeForWeb();
    ASSERT_TRUE(serveUntil([&] { return acquisition.suspended(); }));
    clock.advance(10min);
    acquisition.setOnRequestOnly(false);  // cleared
    acquisition.resumeIfSuspended();
    const std::size_t cleared = steps.size();
    ASSERT_TRUE(serveUntil([&] { return steps.size() >= cleared + 3; }));

    EXPECT_EQ(steps[cleared - 1], 602) << "the wait for the request";
    EXPECT_EQ(steps[cleared], 600) << "the wait that the clearing ended";
    EXPECT_EQ(std::accumulate(steps.begin(), steps.end(), 0), 1202) << "every second once";
}

TEST_F(AcquisitionTest, StopEndsARunningThreadOnceAndServesItsLastHandOvers) {
    acquisition.setStopReading(false);
    acquisition.startReading();
    ASSERT_TRUE(serveUntil([&] { return acquisition.loopCount() >= 1; }));
    acquisition.stop();
    const int cycles = acquisition.loopCount();
    acquisition.stop();
    acquisition.startReading();
    EXPECT_EQ(invoker.runPending(), 0);
    EXPECT_EQ(acquisition.loopCount(), cycles);
}

}  // namespace
}  // namespace brevanto
