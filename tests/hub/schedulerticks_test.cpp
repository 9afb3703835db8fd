// What the one-second tick does besides the day change: output timer A,
// the switch between line and battery, and line faults; and Timer1's first
// tick after a connect.
#include <array>

#include <gtest/gtest.h>

#include "hubfixture.h"

namespace brevanto {
namespace {

using testing::HubFixture;

// The fixture sets the clock before start(), so the hub is created at that time of day.
class SchedulerTicksTest : public HubFixture {
protected:
    void startAt(const LocalDateTime& when, const std::string& ini) {
        clock.set(when);
        start(ini);
        hub->FormCreate();
    }
    // A tick at this time of day, today.
    void tickAt(const TimeOfDay& time) {
        // Keeps the current date, so crossing midnight needs clock.set with the new date.
        clock.set({clock.now().date, time});
        hub->TimerTimer();
    }
    std::size_t countEvents(const std::string& suffix) const {
        std::size_t count = 0;
        for (const std::string& line : events()) {
            // Event lines end with a space, so the suffix is matched with one appended.
            count += line.ends_with(suffix + " ") ? 1 : 0;
        }
        return count;
    }
};

TEST_F(SchedulerTicksTest, TimerASwitchesTheReqByWebBoxOnceAtEachOfItsTimes) {
    startAt({{2015, 3, 7}, {7, 59, 58, 600}},
            "[Timer]\nA=1\nTime A ON=08:00:00\nTime A OFF=08:00:02\n");
    // 07:59:59.6 is before 08:00:00, so nothing switches yet.
    tickAt({7, 59, 59, 600});
    EXPECT_EQ(countEvents(" Timer ON "), 0U);
    tickAt({8, 0, 0, 600});
    // Ticks at 08:00:00.6 and 08:00:01.6 both fall after the on time, but timer A switches on only
    // once.
    tickAt({8, 0, 1, 600});
    EXPECT_EQ(countEvents(" Timer ON "), 1U);
    EXPECT_EQ(reqByWebBoxes, std::vector<bool>{true});
    EXPECT_TRUE(hub->settings().AppSettings().reqByWeb);
    tickAt({8, 0, 2, 600});
    EXPECT_EQ(countEvents(" Timer OFF "), 1U);
    EXPECT_EQ(reqByWebBoxes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(hub->settings().AppSettings().reqByWeb);
}

TEST_F(SchedulerTicksTest, OnAndOffAtOneTimeBothRunOnFirstAndMidnightNeverSwitches) {
    startAt({{2015, 3, 7}, {9, 59, 59, 500}},
            "[Timer]\nA=1\nTime A ON=10:00:00\nTime A OFF=10:00:00\n"
            "B=1\nTime B ON=10:00:00\nTime B OFF=11:00:00\n");
    // Timer A's on and off share this tick, and reqByWeb ends false, so the off takes effect after
    // the on. Timer B is also due on at this tick, yet the counts stay at one each.
    tickAt({10, 0, 0, 500});
    EXPECT_EQ(countEvents(" Timer ON "), 1U);
    EXPECT_EQ(countEvents(" Timer OFF "), 1U);
    EXPECT_FALSE(hub->reqByWeb().checked());
    EXPECT_FALSE(hub->settings().AppSettings().reqByWeb);

    // The default time, 00:00:00, across midnight; timer B never switches.
    hub.reset();
    startAt({{2015, 3, 7}, {23, 59, 58, 500}}, "[Timer]\nA=1\nB=1\n");
    tickAt({23, 59, 59, 500});
    clock.set({{2015, 3, 8}, {0, 0, 0, 500}});
    hub->TimerTimer();
    tickAt({0, 0, 1, 500});
    EXPECT_EQ(countEvents(" Timer ON "), 0U);
    EXPECT_EQ(countEvents(" Timer OFF "), 0U);
}

TEST_F(SchedulerTicksTest, ALineFaultIsReportedOnceAndItsRestoreClearsIt) {
    // The MeasTime value is a guess; only the line-fault behaviour shown below is tested here.
    startAt({{2015, 3, 7}, {14, 2, 11}}, "[Main]\nMeasTime=3\n");
    std::vector<EventKind> heard;
    // The subscription lives in listening, so the callback stays registered for the whole test.
    auto listening = hub->eventLog().addListener(
        std::array{EventKind::LineFault, EventKind::LineRestored},
        [&](EventKind kind, std::string_view) { heard.push_back(kind); });
    LineState& line = hub->acquisition().lineState();
    // A falling trend triggers the fault on the next tick; the second tick adds no event.
    line.LineTrend = -1;
    tickAt({14, 2, 12});
    tickAt({14, 2, 13});
    EXPECT_EQ(countEvents("Line Fault: 07.03.2015 14:02:12"), 1U);
    EXPECT_EQ(events().size(), 1U);
    EXPECT_TRUE(line.LineDownFlag);
    EXPECT_EQ(mainPageLine(lines().flowColour), "#FF0000");
    EXPECT_EQ(mainPageLine(lines().flowHeading), "Energy flow -- **WARNING** Line down --");

    line.LineTrend = 1;
    // A rising trend with a down count of 4 restores the line, and both fields are reset to 0.
    line.LineDownCount = 4;
    tickAt({14, 2, 20});
    EXPECT_TRUE(hasEvent("Line restored: 07.03.2015 14:02:20"));
    EXPECT_FALSE(line.LineDownFlag);
    EXPECT_EQ(line.LineTrend, 0);
    EXPECT_EQ(line.LineDownCount, 0);
    EXPECT_EQ(mainPageLine(lines().flowColour), "#0000FF");
    EXPECT_EQ(mainPageLine(lines().flowHeading), "Energy flow");
    EXPECT_EQ(heard, (std::vector{EventKind::LineFault, EventKind::LineRestored}));
}

TEST_F(SchedulerTicksTest, ASwitchBetweenLineAndBatteryIsJournaledAndCleared) {
    // The [Trigger] setting is present in this test, in which both switches reach the mails listed
    // below.
    startAt({{2015, 3, 7}, {14, 2, 11}}, "[Trigger]\nOut 4=1\n");
    int switches = 0;
    auto listening = hub->eventLog().addListener(std::array{EventKind::ModeSwitch},
                                                 [&](EventKind, std::string_view) { ++switches; });
    OperatingState& state = hub->acquisition().operatingState();
    // A ModeSwitch of 1 reports line to battery, and 2 reports battery to line. Each tick resets
    // it to 0.
    state.ModeSwitch = 1;
    tickAt({14, 2, 12});
    state.ModeSwitch = 2;
    tickAt({14, 2, 13});
    EXPECT_TRUE(hasEvent("Inverter switched from Line-bypass to Battery: 07.03.2015 14:02:12"));
    EXPECT_TRUE(hasEvent("Inverter switched from Battery To Line-Bypass: 07.03.2015 14:02:13"));
    // The mails arrive through served main-thread work, so the test waits for both.
    ASSERT_TRUE(serveUntil([&] { return mails().size() == 2; }));
    EXPECT_EQ(mails()[0].message.body,
              "Inverter switched from Line-bypass to Battery: 07.03.2015 14:02:12");
    EXPECT_EQ(mails()[1].message.body,
              "Inverter switched from Battery To Line-Bypass: 07.03.2015 14:02:13");
    EXPECT_EQ(state.ModeSwitch, 0);
    EXPECT_EQ(switches, 2);
}

TEST_F(SchedulerTicksTest, Timer1sFirstTickSamplesStartsTheLogTimerAndSendsTheWindowToTheTray) {
    startAt({{2015, 3, 7}, {14, 2, 11}}, "[Main]\nAutoConnect=1\n[LogIn]\nLogBasic=1\n");
    int toTray = 0;
    const Subscription tray = hub->scheduler().addSendToTrayListener([&] { ++toTray; });
    MainTimers& timers = hub->timers();
    // Timer1 is enabled first, as a connect would do, before its first tick.
    timers.Timer1.setEnabled(true);
    // The first tick enables Timer3, takes one basic row and sends the window to the tray once.
    hub->scheduler().Timer1Timer();
    EXPECT_TRUE(timers.Timer3.enabled());
    EXPECT_TRUE(timers.Timer1.enabled());
    EXPECT_EQ(hub->dailyData().basic().table().rows().rowCount(), 1U);
    EXPECT_EQ(toTray, 1);
    // Later ticks of the same connection do nothing; Timer3 samples.
    hub->scheduler().Timer1Timer();
    EXPECT_EQ(hub->dailyData().basic().table().rows().rowCount(), 1U);
    hub->scheduler().Timer3Timer();
    EXPECT_EQ(hub->dailyData().basic().table().rows().rowCount(), 2U);
    timers.Timer3.setEnabled(false);
    // Even with Timer3 disabled again, a later Timer1 tick does not send the window to the tray a
    // second time.
    hub->scheduler().Timer1Timer();
    EXPECT_EQ(toTray, 1);
}

TEST_F(SchedulerTicksTest, NoRowsAreTakenInTheReqByWebModeOrWithLogBasicClear) {
    startAt({{2015, 3, 7}, {14, 2, 11}}, "[Http]\nReqByWeb=1\n[LogIn]\nLogBasic=1\n");
    // With ReqByWeb set, sampling returns the current time but adds no row.
    EXPECT_EQ(hub->scheduler().SampleLogRows(), clock.now());
    EXPECT_EQ(hub->dailyData().basic().table().rows().rowCount(), 0U);
    hub->settings().AppSettings().reqByWeb = false;
    hub->settings().AppSettings().logBasic = false;
    hub->scheduler().Timer3Timer();
    // With both flags cleared, Timer3 leaves the computed table empty as well.
    EXPECT_EQ(hub->dailyData().computed().table().rows().rowCount(), 0U);
}

}  // namespace
}  // namespace brevanto
