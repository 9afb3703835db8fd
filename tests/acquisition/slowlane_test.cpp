// The slow lane against the simulator: what it learns of a PIP 4048MS and of
// a larger unit, what it stops asking, and the journal's lines when the
// unit's warnings and settings change.
#include "acquisition/slowlane.h"

#include <gtest/gtest.h>

#include "platform/queuedinvoker.h"
#include "support/lineservices.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/simprocess.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;

class SlowLaneTest : public ::testing::Test, protected testing::LineServices {
protected:
    SlowLaneTest() : LineServices({{2026, 12, 14}, {12, 0, 0, 0}}) {}
    void connectTo(testing::SimProcess& sim) {
        linkState.setPhase(LinkPhase::Running);
        ASSERT_EQ(link.open(sim.linkPath().string()), 0);
    }

    // One run on a thread of its own, as the reading thread runs it, with
    // this thread serving the hand-overs.
    void runLane(bool afterCycle = true, bool configurationChanged = false) {
        ASSERT_TRUE(
            testing::runBesideInbox([&] { lane.run(afterCycle, configurationChanged); }, invoker));
    }

    const InverterFacts& facts() const { return knowledge.facts(); }

    InverterKnowledge knowledge{services};
    SlowLane lane{services, link, linkState, knowledge};
};

TEST_F(SlowLaneTest, APip4048msTellsItsSettingsAndTheRestIsAskedTwiceAndOnceSaid) {
    testing::SimProcess sim;
    connectTo(sim);
    std::vector<std::optional<double>> secondPvPowers;
    lane.setSecondPvListener([&](std::optional<double> watts) {
        EXPECT_TRUE(invoker.onMainThread());
        secondPvPowers.push_back(watts);
    });
    runLane();
    // The energy count hears that there is no second string.
    EXPECT_EQ(secondPvPowers, std::vector<std::optional<double>>{std::nullopt});
    ASSERT_TRUE(facts().warnings);
    EXPECT_EQ(facts().warnings->bitCount, 32);
    EXPECT_EQ(facts().ratings.size(), 25u);
    EXPECT_FALSE(facts().flags.empty());
    EXPECT_EQ(facts().firmware, "00040.09");
    EXPECT_TRUE(facts().model.empty());
    EXPECT_FALSE(facts().secondPv);
    EXPECT_FALSE(facts().counters.any());

    runLane();
    const std::vector<std::string> givenUp = {
        "The inverter refuses QPIGS2: not asked again until the next connect.",
        "The inverter refuses QMN: not asked again until the next connect.",
        "The inverter refuses QET: not asked again until the next connect.",
        "The inverter refuses QED: not asked again until the next connect.",
        "The inverter refuses QLT: not asked again until the next connect.",
        "The inverter refuses QLD: not asked again until the next connect."};
    EXPECT_EQ(events.messages(), givenUp);

    // A reconnect asks again, and gives up again without a word.
    lane.restart();
    runLane();
    runLane();
    EXPECT_EQ(events.messages(), givenUp);
}

TEST_F(SlowLaneTest, ALargerUnitsWarningsAndPanelChangesReachTheJournal) {
    testing::SimProcess sim({.extraArguments = {"--unit", "large"}});
    connectTo(sim);
    std::optional<double> secondPvPower;
    lane.setSecondPvListener([&](std::optional<double> watts) { secondPvPower = watts; });
    runLane();
    ASSERT_TRUE(facts().secondPv);
    EXPECT_EQ(secondPvPower, facts().secondPv->power);
    ASSERT_TRUE(facts().warnings);
    EXPECT_EQ(facts().warnings->bitCount, 36);
    EXPECT_EQ(facts().ratings.size(), 28u);
    EXPECT_FALSE(facts().model.empty());
    EXPECT_TRUE(facts().secondPv);
    EXPECT_TRUE(facts().counters.pvTotal);
    EXPECT_TRUE(facts().counters.loadToday);

    ASSERT_EQ(sim.command("warn a12 on"), "ok");
    ASSERT_EQ(sim.command("panel output_source_priority 1"), "ok");
    // Between cycles only the warnings are asked, once they are 10 s old.
    clock.advance(10s);
    runLane(false);
    EXPECT_EQ(events.messagesOf(EventKind::InverterWarning),
              std::vector<std::string>{"Inverter warning: Battery low alarm."});
    EXPECT_TRUE(events.messagesOf(EventKind::InverterSetting).empty());
    // The unit's flag in the next main values asks for the settings at once.
    runLane(true, true);
    EXPECT_EQ(events.messagesOf(EventKind::InverterSetting),
              std::vector<std::string>{
                  "Inverter setting changed: Output source priority SBU -> Solar first."});

    ASSERT_EQ(sim.command("warn a12 off"), "ok");
    runLane();
    EXPECT_EQ(events.messagesOf(EventKind::InverterProblemEnded),
              std::vector<std::string>{"Inverter warning ended: Battery low alarm."});
}

TEST_F(SlowLaneTest, NothingIsAskedInTestModeOrWhileTheLinkIsNotRunning) {
    testing::SimProcess sim;
    connectTo(sim);
    linkState.setPhase(LinkPhase::Connecting);
    runLane();
    linkState.setPhase(LinkPhase::Running);
    linkState.setTestChecked(true);
    runLane();
    EXPECT_FALSE(facts().warnings);
    EXPECT_TRUE(facts().ratings.empty());
}

}  // namespace
}  // namespace brevanto
