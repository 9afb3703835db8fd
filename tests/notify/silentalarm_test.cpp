// The inverter silent alarm on a clock the test moves: said once when the
// program has been trying to reach the inverter for the owner's minutes,
// its end said when the link runs again, counted from the first failing
// try through the reconnects, and nothing for a link the owner took down
// or an alarm turned off. The timer's firing is the test calling check().
#include "notify/silentalarm.h"

#include <gtest/gtest.h>

#include "support/manualclock.h"
#include "support/recordingeventsink.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;

class SilentAlarmTest : public ::testing::Test {
protected:
    // Moves the clock on and fires the timer, as the real one would while
    // it runs.
    void after(std::chrono::milliseconds step) {
        clock.advance(step);
        if (alarm.timer.enabled()) {
            alarm.check();
        }
    }
    std::vector<std::string> said() const { return events.messagesOf(EventKind::InverterSilent); }

    testing::ManualClock clock;
    testing::RecordingEventSink events;
    LinkState link;
    SilentAlarm alarm{clock, events, link};
};

using Lines = std::vector<std::string>;

TEST_F(SilentAlarmTest, AnOutageIsSaidOnceAtTheOwnersMinutesAndItsEndWhenTheLinkRuns) {
    alarm.setMinutes(10);
    link.setPhase(LinkPhase::Connecting);
    EXPECT_TRUE(alarm.timer.enabled());
    after(9min + 59s);
    EXPECT_TRUE(said().empty());
    after(1s);
    EXPECT_EQ(said(), Lines{"Inverter not answering for 10 minutes."});
    EXPECT_EQ(events.messagesAt(EventLevel::Error), said());
    EXPECT_FALSE(alarm.timer.enabled());
    after(2h);
    alarm.check();
    EXPECT_EQ(said().size(), 1U) << "once per outage";

    link.setPhase(LinkPhase::Running);
    EXPECT_EQ(said(),
              (Lines{"Inverter not answering for 10 minutes.", "Inverter answering again."}));
    EXPECT_EQ(events.messagesAt(EventLevel::Information), Lines{"Inverter answering again."});
}

// The reconnects go from trying to failing and back, the watchdog's first
// through a moment of rest.
TEST_F(SilentAlarmTest, TheOutageRunsFromTheFirstFailingTryThroughTheReconnects) {
    alarm.setMinutes(10);
    link.setPhase(LinkPhase::Running);
    link.setPhase(LinkPhase::Idle);
    link.setPhase(LinkPhase::Connecting);
    for (int attempt = 0; attempt < 9; ++attempt) {
        after(30s);
        link.setPhase(LinkPhase::Failed);
        after(30s);
        link.setPhase(LinkPhase::Connecting);
    }
    EXPECT_TRUE(said().empty());
    after(60s);
    EXPECT_EQ(said(), Lines{"Inverter not answering for 10 minutes."});
}

TEST_F(SilentAlarmTest, AnOutageShorterThanTheMinutesSaysNothing) {
    alarm.setMinutes(10);
    link.setPhase(LinkPhase::Failed);
    after(9min);
    link.setPhase(LinkPhase::Running);
    after(1h);
    link.setPhase(LinkPhase::Failed);
    after(9min);
    EXPECT_TRUE(said().empty()) << "each outage is counted from its own start";
    EXPECT_TRUE(alarm.timer.enabled());
}

TEST_F(SilentAlarmTest, ALinkTheOwnerTookDownIsNoOutage) {
    alarm.setMinutes(10);
    after(1h);
    link.setPhase(LinkPhase::Connecting);
    after(5min);
    link.setPhase(LinkPhase::Idle);
    EXPECT_FALSE(alarm.timer.enabled());
    alarm.check();
    after(1h);
    alarm.check();
    EXPECT_TRUE(said().empty());
}

TEST_F(SilentAlarmTest, NoughtMinutesTurnTheAlarmOffAndAnOutageAlreadySaidStillEnds) {
    alarm.setMinutes(0);
    link.setPhase(LinkPhase::Failed);
    EXPECT_FALSE(alarm.timer.enabled());
    alarm.check();
    after(1h);
    alarm.check();
    EXPECT_TRUE(said().empty());

    alarm.setMinutes(1);
    EXPECT_TRUE(alarm.timer.enabled());
    alarm.check();
    EXPECT_EQ(said(), Lines{"Inverter not answering for 1 minute."}) << "counted from the start";
    alarm.setMinutes(0);
    link.setPhase(LinkPhase::Running);
    EXPECT_EQ(said().back(), "Inverter answering again.");
}

TEST_F(SilentAlarmTest, TheWallClockSetBackNeitherRaisesNorDelaysTheAlarm) {
    alarm.setMinutes(10);
    link.setPhase(LinkPhase::Failed);
    clock.set({{2015, 3, 7}, {9, 0, 0, 0}});
    after(9min);
    clock.set({{2015, 3, 8}, {9, 0, 0, 0}});
    alarm.check();
    EXPECT_TRUE(said().empty());
    after(1min);
    EXPECT_EQ(said().size(), 1U);
}

}  // namespace
}  // namespace brevanto
