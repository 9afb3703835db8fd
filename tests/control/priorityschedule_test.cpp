// The schedules' decisions under a stepped clock and a moving battery
// voltage, carried out through the control against a unit that obeys.
#include "control/priorityschedule.h"

#include <gtest/gtest.h>

#include "platform/queuedinvoker.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

constexpr const char* kRatings =
    "230.0 23.9 230.0 50.0 23.9 5500 5500 48.0 51.0 48.0 55.3 55.3 2 02 100 0 %d 3 1 01 0 0 "
    "53.0 0 1";

std::vector<InverterSetting> ratingsWith(int outputPriority) {
    char text[200];
    std::snprintf(text, sizeof text, kRatings, outputPriority);
    return decodeRatings(text);
}

// Takes every command at once, as a unit on a good line does: its output
// priority is what it was last sent.
class ObedientUnit final : public SettingWriteQueue {
public:
    explicit ObedientUnit(InverterKnowledge& knowledge) : m_knowledge(knowledge) {}
    void queueWrite(SettingWrite write) override {
        sent.push_back(write.command.text());
        const auto readBack = ratingsWith(write.command.change().value);
        write.done({WriteReply::Taken, readBack});
        m_knowledge.takeRatings(readBack, "output_source_priority");
    }
    std::vector<std::string> sent;

private:
    InverterKnowledge& m_knowledge;
};

class PriorityScheduleTest : public ::testing::Test {
protected:
    PriorityScheduleTest() {
        knowledge.takeRatings(ratingsWith(2));  // SBU
        linkState.setPhase(LinkPhase::Running);
        control.configure({true, 20, PriorityCodes::Standard});
    }

    void at(int hour, int minute, std::optional<double> volts = 50.0) {
        clock.set({{2026, 12, 14}, {hour, minute, 0, 0}});
        schedule.takeReading(volts);
    }

    void rules(bool byTime, bool byVoltage) {
        TDati settings;
        settings.controlTimeRule = byTime;
        settings.controlTimeRuleFrom = "18:00";
        settings.controlTimeRuleTo = "07:00";
        settings.controlTimeRuleInside = "SBU";
        settings.controlTimeRuleOutside = "Solar first";
        settings.controlVoltageRule = byVoltage;
        settings.controlVoltageRuleAbove = "52.0";
        settings.controlVoltageRuleBelow = "47.0";
        settings.controlVoltageRuleAbovePriority = "SBU";
        settings.controlVoltageRuleBelowPriority = "Utility first";
        schedule.configure(scheduleSettings(settings));
    }

    testing::TempDir dir;
    testing::RecordingPrompts prompts;
    testing::RecordingEventSink events;
    testing::ManualClock clock{{{2026, 12, 14}, {12, 0, 0, 0}}};
    QueuedInvoker invoker;
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    Services services{clock, format, prompts, invoker, events, {}};
    InverterKnowledge knowledge{services};
    LinkState linkState;
    ObedientUnit unit{knowledge};
    InverterControl control{services, knowledge, linkState, unit, dir / "ledger.txt"};
    PrioritySchedule schedule{services, control, knowledge};
};

TEST_F(PriorityScheduleTest, TheTimeRuleSwitchesAtItsTimesAcrossMidnight) {
    rules(true, false);
    at(12, 0);  // outside: solar first, the unit holds SBU
    at(12, 1);
    at(17, 59);
    at(18, 0);  // inside: SBU
    at(23, 59);
    at(0, 0);
    at(6, 59);
    at(7, 0);  // outside again
    EXPECT_EQ(unit.sent, (std::vector<std::string>{"POP01", "POP02", "POP01"}));
    const auto lines = events.messagesOf(EventKind::InverterControl);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1],
              "Inverter setting changed: Output source priority Solar first -> SBU (POP02, from a "
              "schedule), confirmed by reading it back.");
}

TEST_F(PriorityScheduleTest, TheVoltageRuleSwitchesOnlyPastItsGap) {
    rules(false, true);
    const std::pair<double, const char*> readings[] = {
        {50.0, nullptr},                   // in the gap, nothing known yet: nothing asked
        {46.9, "POP00"},                   // below: utility first
        {50.0, nullptr}, {51.9, nullptr},  // the gap holds the state
        {52.0, "POP02"},                   // above: SBU
        {47.1, nullptr}, {47.0, "POP00"},
    };
    std::vector<std::string> expected;
    for (const auto& [volts, command] : readings) {
        at(12, 0, volts);
        if (command != nullptr) {
            expected.push_back(command);
        }
        EXPECT_EQ(unit.sent, expected) << volts << " V";
    }
}

TEST_F(PriorityScheduleTest, ALowBatteryWinsOverTheTimeRule) {
    rules(true, true);
    at(19, 0, 50.0);  // inside the evening: SBU, held already
    EXPECT_TRUE(unit.sent.empty());
    at(19, 30, 46.0);  // the battery is low: back to the line
    at(20, 0, 49.0);
    EXPECT_EQ(unit.sent, std::vector<std::string>{"POP00"});
    at(21, 0, 52.5);  // charged again: the time rule decides
    EXPECT_EQ(unit.sent, (std::vector<std::string>{"POP00", "POP02"}));
}

// The owner changes the priority at the unit's panel: the rule does not
// fight back until it next switches.
TEST_F(PriorityScheduleTest, APanelChangeStandsUntilTheRuleNextSwitches) {
    rules(true, false);
    at(12, 0);
    ASSERT_EQ(unit.sent, std::vector<std::string>{"POP01"});
    knowledge.takeRatings(ratingsWith(0));  // utility first, at the panel
    at(13, 0);
    at(17, 0);
    EXPECT_EQ(unit.sent, std::vector<std::string>{"POP01"});
    at(18, 0);
    EXPECT_EQ(unit.sent, (std::vector<std::string>{"POP01", "POP02"}));
}

TEST_F(PriorityScheduleTest, NothingWhileControlIsOffAndARuleThatCannotBeUsedIsSaid) {
    control.configure({false, 20, PriorityCodes::Standard});
    rules(true, false);
    at(12, 0);
    EXPECT_TRUE(unit.sent.empty());
    EXPECT_TRUE(events.messagesOf(EventKind::InverterControl).empty());

    TDati settings;
    settings.controlTimeRule = true;
    settings.controlTimeRuleFrom = "25:00";
    settings.controlTimeRuleTo = "07:00";
    settings.controlVoltageRule = true;
    settings.controlVoltageRuleAbove = "47.0";
    settings.controlVoltageRuleBelow = "47.0";
    const ScheduleSettings bad = scheduleSettings(settings);
    EXPECT_FALSE(bad.byTime);
    EXPECT_FALSE(bad.byVoltage);
    schedule.configure(bad);
    schedule.configure(bad);  // said once
    EXPECT_EQ(events.messagesOf(EventKind::InverterControl),
              (std::vector<std::string>{
                  "The time rule is not used: TimeRuleFrom and TimeRuleTo must be times as HH:MM.",
                  "The battery voltage rule is not used: VoltageRuleAbove must be higher than "
                  "VoltageRuleBelow."}));
}

}  // namespace
}  // namespace brevanto
