// What the journal says when the unit's problems and settings change.
#include "acquisition/inverterknowledge.h"

#include <gtest/gtest.h>

#include "platform/queuedinvoker.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;

// Field order is bit, key, name, kind.
InverterProblem problem(int bit, const char* key, const char* name, ProblemKind kind) {
    return {bit, key, name, kind};
}

const InverterProblem kBatteryLow =
    problem(12, "battery_low_alarm", "Battery low alarm", ProblemKind::Warning);
const InverterProblem kHotWarning =
    problem(9, "over_temperature", "Over temperature", ProblemKind::Warning);
// Shares bit 9 and the key with kHotWarning and differs only in kind; the journal treats the two
// as separate problems.
const InverterProblem kHotFault =
    problem(9, "over_temperature", "Over temperature", ProblemKind::Fault);
const InverterProblem kPvLoss = problem(0, "pv_loss", "PV loss", ProblemKind::Warning);

// Every report is a 32-bit word that can carry the same three problems; only the active list
// changes from call to call.
WarningReport word(std::vector<InverterProblem> active) {
    WarningReport report;
    report.bitCount = 32;
    report.reported = {kPvLoss, kHotWarning, kBatteryLow};
    report.active = std::move(active);
    return report;
}

// Every setting built here falls in the Priorities group; raw is the unit's code and value its
// words.
InverterSetting setting(const char* key, const char* label, const char* raw, const char* value) {
    InverterSetting s;
    s.key = key;
    s.label = label;
    s.group = SettingGroup::Priorities;
    s.raw = raw;
    s.value = value;
    return s;
}

// Members are constructed in declaration order, so services exists before the knowledge that is
// given it, and the clock, sink and prompts exist before services.
class InverterKnowledgeTest : public ::testing::Test {
protected:
    std::vector<std::string> linesOf(EventKind kind) const { return events.messagesOf(kind); }

    testing::ManualClock clock;
    testing::RecordingEventSink events;
    testing::RecordingPrompts prompts;
    QueuedInvoker invoker;
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    Services services{clock, format, prompts, invoker, events, {}};
    InverterKnowledge knowledge{services};
};

TEST_F(InverterKnowledgeTest, EachProblemBeginsAndEndsWithOneTypedLine) {
    int changes = 0;
    // The subscription is kept in a local, so the listener stays registered for the whole test.
    const Subscription counted = knowledge.addChangeListener([&] { ++changes; });
    knowledge.takeWarnings(word({kHotWarning, kBatteryLow}));
    knowledge.takeWarnings(word({kHotWarning, kBatteryLow}));
    // The second, identical word changes nothing, so the count stays at the one change the first
    // word made.
    EXPECT_EQ(changes, 1);
    // The unit's fault bit turns the temperature into a fault: it ends as
    // the one and begins as the other.
    knowledge.takeWarnings(word({kHotFault, kBatteryLow}));
    // An empty word ends both problems still active: the temperature fault and the battery alarm.
    knowledge.takeWarnings(word({}));

    EXPECT_EQ(linesOf(EventKind::InverterWarning),
              (std::vector<std::string>{"Inverter warning: Over temperature.",
                                        "Inverter warning: Battery low alarm."}));
    EXPECT_EQ(linesOf(EventKind::InverterFault),
              std::vector<std::string>{"Inverter fault: Over temperature."});
    // The temperature warning ends when the fault replaces it; the fault and the battery alarm
    // then end together on the empty word.
    EXPECT_EQ(linesOf(EventKind::InverterProblemEnded),
              (std::vector<std::string>{"Inverter warning ended: Over temperature.",
                                        "Inverter fault ended: Over temperature.",
                                        "Inverter warning ended: Battery low alarm."}));
    // Of all these lines, only the fault is journaled at Error level.
    EXPECT_EQ(events.messagesAt(EventLevel::Error),
              std::vector<std::string>{"Inverter fault: Over temperature."});
    EXPECT_TRUE(knowledge.facts().active.empty());
    EXPECT_FALSE(knowledge.facts().hasFault());
}

// A night's PV loss, with a flicker at dusk, is one line each way.
TEST_F(InverterKnowledgeTest, PvLossIsToldOnlyOnceItHasHeld) {
    // Each pair is the clock step before a report and whether PV loss is set. Loss at 0 s is gone
    // by 60 s and is never told. It returns at 90 s and holds until 400 s, and that run gives the
    // one line.
    const std::vector<std::pair<std::chrono::seconds, bool>> dusk = {
        {0s, true}, {60s, false}, {30s, true}, {10s, true}, {290s, true}, {10s, true}};
    for (const auto& [step, on] : dusk) {
        clock.advance(step);
        knowledge.takeWarnings(word(on ? std::vector{kPvLoss} : std::vector<InverterProblem>{}));
    }
    EXPECT_EQ(linesOf(EventKind::InverterWarning),
              std::vector<std::string>{"Inverter warning: PV loss."});
    // The held loss is also the only active problem in the facts.
    EXPECT_EQ(knowledge.facts().active, std::vector{kPvLoss});

    // Morning: a short return of the loss does not end it twice.
    for (const auto& [step, on] : dusk) {
        clock.advance(step);
        // The flags are inverted, so the loss clears at 400 s, comes back briefly at 460 s and
        // then stays clear.
        knowledge.takeWarnings(word(on ? std::vector<InverterProblem>{} : std::vector{kPvLoss}));
    }
    // The brief return produces no second begin or end line.
    EXPECT_EQ(linesOf(EventKind::InverterProblemEnded),
              std::vector<std::string>{"Inverter warning ended: PV loss."});
    EXPECT_TRUE(knowledge.facts().active.empty());
}

// The first read of a setting only records it. Repeating the same value journals nothing, and a
// changed value is journaled as old -> new, using the values' words.
TEST_F(InverterKnowledgeTest, ASettingThatChangesBetweenTwoReadsIsJournaled) {
    const InverterSetting solar =
        setting("output_source_priority", "Output source priority", "1", "Solar first");
    const InverterSetting sbu =
        setting("output_source_priority", "Output source priority", "2", "SBU");
    knowledge.takeRatings({solar});
    EXPECT_TRUE(events.messages().empty());
    knowledge.takeRatings({solar});
    knowledge.takeRatings({sbu});
    EXPECT_EQ(linesOf(EventKind::InverterSetting),
              std::vector<std::string>{
                  "Inverter setting changed: Output source priority Solar first -> SBU."});
    // The facts keep only the latest read.
    EXPECT_EQ(knowledge.facts().ratings, std::vector{sbu});
}

}  // namespace
}  // namespace brevanto
