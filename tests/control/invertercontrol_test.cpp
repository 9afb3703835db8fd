// The whole path of a change against the simulator: the control checks and
// queues, the slow lane sends and reads back, the control judges; the
// journal's lines, the records, the day's limit and the held codes.
#include "control/invertercontrol.h"

#include <gtest/gtest.h>

#include "acquisition/slowlane.h"
#include "platform/queuedinvoker.h"
#include "support/lineservices.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/simprocess.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

// The control is enabled, with a daily limit of 20 setting commands and the standard numbering of
// the priority codes.
constexpr ControlSettings kOn{true, 20, PriorityCodes::Standard};

class InverterControlTest : public ::testing::Test, protected testing::LineServices {
protected:
    // The fixture's clock starts at noon, so the limit test can move it just past midnight into
    // the next day.
    InverterControlTest() : LineServices({{2026, 12, 14}, {12, 0, 0, 0}}) {
        linkState.setPhase(LinkPhase::Running);
        EXPECT_EQ(link.open(sim.linkPath().string()), 0);
        // Every record the control reports is collected in seen. The subscription sits behind a
        // pointer so a test that replaces control can subscribe the new one in its place.
        records = std::make_unique<Subscription>(
            control->addRecordListener([this](const ControlRecord& r) { seen.push_back(r); }));
        runLane();  // what the unit holds now
        // Lines logged by the first read are cleared, so each test sees only the events its own
        // changes cause.
        events.clear();
    }

    // One run on a thread of its own, as the reading thread runs it, with
    // this thread serving the hand-overs.
    void runLane() {
        // The lane's run happens on another thread while this thread serves the invoker's
        // hand-overs. A false result fails the test at once.
        ASSERT_TRUE(testing::runBesideInbox([&] { lane.run(true, false); }, invoker));
    }

    // The change asked and carried out; the record of its outcome.
    ControlRecord change(const SettingChange& asked, ControlOrigin origin = ControlOrigin::Window) {
        // seen is emptied first, so the single record this change produces is the only one left in
        // it.
        seen.clear();
        // request returns a record only when it stops the change straight away. Nothing is then
        // queued, and the lane need not run.
        if (auto stopped = control->request(asked, origin)) {
            return *stopped;
        }
        // Otherwise the write waits in the lane's queue. One run sends it and reads the settings
        // back, and the control then reports exactly one record.
        runLane();
        EXPECT_EQ(seen.size(), 1u);
        // If no record came, the size check has already failed. An empty record is returned so the
        // caller's checks fail too, instead of reading an empty vector.
        return seen.empty() ? ControlRecord{} : seen.back();
    }

    // Looks up the displayed value of a setting by its key in the knowledge's facts. An unknown
    // key gives an empty string.
    std::string setting(std::string_view key) const {
        for (const InverterSetting& s : knowledge.facts().allSettings()) {
            if (s.key == key) {
                return s.value;
            }
        }
        return {};
    }

    // The simulator's eeprom reply counts the writes it stored, which tells whether a command
    // really reached the unit.
    std::string eeprom() { return sim.command("eeprom"); }

    testing::SimProcess sim;
    InverterKnowledge knowledge{services};
    SlowLane lane{services, link, linkState, knowledge};
    // control is built after sim, knowledge and lane, which it takes by reference. makeControl is
    // called again later to stand for a restart that reloads the ledger from the same file.
    std::unique_ptr<InverterControl> control = makeControl();
    std::vector<ControlRecord> seen;
    std::unique_ptr<Subscription> records;

    std::unique_ptr<InverterControl> makeControl() {
        return std::make_unique<InverterControl>(services, knowledge, linkState, lane,
                                                 dir / InverterControl::kLedgerFile);
    }
};

TEST_F(InverterControlTest, OffByDefaultNothingIsSentWhateverIsAsked) {
    const ControlRecord stopped = change({Setter::OutputPriority, 1}, ControlOrigin::Mqtt);
    // Control was never configured here, so the request is stopped before queuing, even from MQTT.
    // The simulator's count of writes stays at 0.
    EXPECT_EQ(stopped.outcome, ControlOutcome::NotSent);
    EXPECT_EQ(stopped.line,
              "Inverter setting not sent: Output source priority SBU -> Solar first (from MQTT): "
              "control of the inverter's settings is off ([Control] Enabled).");
    EXPECT_EQ(events.messagesOf(EventKind::InverterControl),
              std::vector<std::string>{stopped.line});
    EXPECT_EQ(eeprom(), "eeprom writes=0 unchanged=0");
}

TEST_F(InverterControlTest, AChangeIsSentReadBackAndJournaledOnce) {
    control->configure(kOn);
    const ControlRecord done = change({Setter::OutputPriority, 1}, ControlOrigin::Web);
    EXPECT_EQ(done.outcome, ControlOutcome::Confirmed);
    // Solar first is code 1 in the standard numbering, so the command sent is POP01.
    EXPECT_EQ(done.command, "POP01");
    EXPECT_EQ(done.from, "SBU");
    EXPECT_EQ(done.to, "Solar first");
    EXPECT_EQ(done.line,
              "Inverter setting changed: Output source priority SBU -> Solar first (POP01, from "
              "the web), confirmed by reading it back.");
    // The unit's own setting is what every display shows, and the change is
    // one line: the knowledge does not tell it again.
    EXPECT_EQ(setting("output_source_priority"), "Solar first");
    EXPECT_EQ(events.messagesOf(EventKind::InverterControl), std::vector<std::string>{done.line});
    // The knowledge sees the changed setting on the read-back but logs no InverterSetting event
    // for it; the control's line is the only one.
    EXPECT_TRUE(events.messagesOf(EventKind::InverterSetting).empty());
    // Only the command that went out counts against the day; the first read does not.
    EXPECT_EQ(control->writesToday(), 1);

    // A flag change names its letter; value 1 turns flag 'a' on, which reads back as the buzzer
    // enabled.
    const ControlRecord flag = change({Setter::Flag, 1, 'a'});
    EXPECT_EQ(flag.outcome, ControlOutcome::Confirmed);
    EXPECT_EQ(setting("flag_buzzer"), "Enabled");
    const ControlRecord current = change({Setter::ChargingCurrent, 30});
    EXPECT_EQ(current.outcome, ControlOutcome::Confirmed) << current.line;
    EXPECT_EQ(setting("max_charging_current"), "30 A");
    // All three changes reached the simulator's store, and none was a no-op.
    EXPECT_EQ(eeprom(), "eeprom writes=3 unchanged=0");
}

TEST_F(InverterControlTest, AnUnchangedValueOrOneTheUnitDoesNotOfferIsNeverSent) {
    control->configure(kOn);
    // SBU is code 2, which the unit holds already, so nothing is sent.
    const ControlRecord same = change({Setter::OutputPriority, 2});
    EXPECT_EQ(same.outcome, ControlOutcome::NotSent);
    EXPECT_EQ(same.line,
              "Inverter setting not sent: Output source priority SBU -> SBU (from the window): "
              "the unit holds SBU already.");
    // A change that is not sent because nothing would change is logged at Information level only.
    EXPECT_EQ(events.messagesAt(EventLevel::Information), std::vector<std::string>{same.line});
    EXPECT_EQ(change({Setter::ChargingCurrent, 35}).outcome, ControlOutcome::NotSent);
    // Voltages are in tenths: 500 is 50.0 V, above the top of the cut-off range.
    EXPECT_EQ(change({Setter::CutOffVoltage, 500}).outcome, ControlOutcome::NotSent);
    // No stopped change counts against the day.
    EXPECT_EQ(control->writesToday(), 0);
    EXPECT_EQ(eeprom(), "eeprom writes=0 unchanged=0");
}

TEST_F(InverterControlTest, ARefusalAndSilenceAreEachTheirOwnOutcome) {
    control->configure(kOn);
    // With nak on, the simulator refuses the setter, so the outcome is Refused rather than
    // Confirmed.
    ASSERT_EQ(sim.command("nak on"), "ok");
    const ControlRecord refused = change({Setter::ChargingCurrent, 30}, ControlOrigin::Schedule);
    EXPECT_EQ(refused.outcome, ControlOutcome::Refused);
    EXPECT_EQ(refused.line,
              "Inverter setting refused by the unit: Maximum charging current 100 A -> 30 A "
              "(MCHGC030, from a schedule).");
    ASSERT_EQ(sim.command("nak off"), "ok");

    // With silent on, the simulator does not answer at all. The settings cannot be read back
    // either, so the outcome stays unknown.
    ASSERT_EQ(sim.command("silent on"), "ok");
    const ControlRecord silent = change({Setter::ChargingCurrent, 30});
    EXPECT_EQ(silent.outcome, ControlOutcome::Unanswered);
    EXPECT_EQ(silent.line,
              "Inverter setting unanswered: Maximum charging current 100 A -> 30 A (MCHGC030, "
              "from the window): the unit's settings could not be read back, so the change is "
              "unknown.");
    ASSERT_EQ(sim.command("silent off"), "ok");
    // Neither change took effect: the maximum charging current still reads 100 A.
    EXPECT_EQ(setting("max_charging_current"), "100 A");
    // Both went out, so both count against the day.
    EXPECT_EQ(control->writesToday(), 2);
    // Neither command reached the simulator's store, although both count against today's limit.
    EXPECT_EQ(eeprom(), "eeprom writes=0 unchanged=0");
}

// A firmware that leaves some setters unanswered and does not list its
// currents: the read-back tells what became of the change, and the checks
// fall back on what every unit of its class takes.
TEST_F(InverterControlTest, SilenceIsJudgedByTheReadBack) {
    control->configure(kOn);
    // On this firmware the setter goes unanswered, but the read-back still works.
    ASSERT_EQ(sim.command("firmware terse"), "ok");
    const ControlRecord silent = change({Setter::UtilityChargingCurrent, 10}, ControlOrigin::Mqtt);
    EXPECT_EQ(silent.outcome, ControlOutcome::Unanswered);
    EXPECT_EQ(silent.line,
              "Inverter setting unanswered: Maximum AC charging current 2 A -> 10 A (MUCHGC010, "
              "from MQTT): the unit did not answer, and it still reads 2 A.");
    EXPECT_EQ(events.messagesAt(EventLevel::Warning), std::vector<std::string>{silent.line});
    // This firmware lists no currents, so 60 A passes on the limit of its class. 60 A is the
    // highest value the small class takes, as the setting checks show.
    EXPECT_EQ(change({Setter::ChargingCurrent, 60}).outcome, ControlOutcome::Confirmed);
    EXPECT_EQ(eeprom(), "eeprom writes=1 unchanged=0");
}

TEST_F(InverterControlTest, APriorityReadBackAsAnotherIsHeldUntilTheNumberingIsConfirmed) {
    control->configure(kOn);
    // The simulator now numbers the priority codes as its menu does, so a standard code reads back
    // as another priority.
    ASSERT_EQ(sim.command("priorities menu"), "ok");
    // Asked solar first: POP01, which this firmware takes as SBU.
    const ControlRecord mismatch = change({Setter::OutputPriority, 0});
    // Utility first was asked and Solar first was read back, which is a mismatch rather than a
    // refusal or silence.
    EXPECT_EQ(mismatch.outcome, ControlOutcome::Mismatch);
    EXPECT_EQ(mismatch.line,
              "Inverter setting mismatch: Output source priority SBU -> Utility first (POP00, "
              "from the window): the unit now reads Solar first. Its firmware may number the "
              "priority codes otherwise; POP00 is not sent again until the numbering is "
              "confirmed in the settings.");
    // A mismatch is logged at Error level, not Warning.
    EXPECT_EQ(events.messagesAt(EventLevel::Error), std::vector<std::string>{mismatch.line});
    EXPECT_EQ(setting("output_source_priority"), "Solar first");
    // The code that gave the wrong priority is held, so it is not sent again.
    EXPECT_EQ(control->heldCommands(), std::set<std::string>{"POP00"});

    // Asking for the same code again is stopped before sending.
    const ControlRecord held = change({Setter::OutputPriority, 0});
    EXPECT_EQ(held.outcome, ControlOutcome::NotSent);
    EXPECT_NE(held.line.find("POP00 is held back"), std::string::npos) << held.line;
    // The hold outlives a restart.
    control = makeControl();
    control->configure(kOn);
    EXPECT_EQ(control->heldCommands(), std::set<std::string>{"POP00"});

    // The owner names the menu numbering: the hold goes, and utility first
    // is sent as this firmware numbers it.
    control->configure({true, 20, PriorityCodes::Menu});
    EXPECT_TRUE(control->heldCommands().empty());
    // The replaced control has no listener yet; without a fresh subscription, seen would stay
    // empty and change would fail its size check.
    records = std::make_unique<Subscription>(
        control->addRecordListener([this](const ControlRecord& r) { seen.push_back(r); }));
    const ControlRecord menu = change({Setter::OutputPriority, 0});
    EXPECT_EQ(menu.outcome, ControlOutcome::Confirmed) << menu.line;
    // Under the menu numbering, utility first goes out as POP02, not POP00.
    EXPECT_EQ(menu.command, "POP02");
    EXPECT_EQ(setting("output_source_priority"), "Utility first");
}

TEST_F(InverterControlTest, TheDaysLimitHoldsAcrossARestartAndEndsWithTheDay) {
    // The limit is two setting commands a day.
    control->configure({true, 2, PriorityCodes::Standard});
    EXPECT_EQ(change({Setter::OutputPriority, 1}).outcome, ControlOutcome::Confirmed);
    EXPECT_EQ(change({Setter::OutputPriority, 0}).outcome, ControlOutcome::Confirmed);
    // Both writes were counted in the ledger file, so the restarted control starts from 2.
    control = makeControl();
    control->configure({true, 2, PriorityCodes::Standard});
    records = std::make_unique<Subscription>(
        control->addRecordListener([this](const ControlRecord& r) { seen.push_back(r); }));
    // The third command of the day is stopped by the limit, even across the restart.
    const ControlRecord over = change({Setter::OutputPriority, 2}, ControlOrigin::Schedule);
    EXPECT_EQ(over.outcome, ControlOutcome::NotSent);
    EXPECT_EQ(over.line,
              "Inverter setting not sent: Output source priority Utility first -> SBU (from a "
              "schedule): today's limit of 2 setting commands is reached ([Control] "
              "DailyWriteLimit).");
    // Only the two commands that went out reached the simulator.
    EXPECT_EQ(eeprom(), "eeprom writes=2 unchanged=0");
    // A minute past midnight is a new day with a count of 0, so the same change now goes out.
    clock.set({{2026, 12, 15}, {0, 0, 1, 0}});
    EXPECT_EQ(change({Setter::OutputPriority, 2}).outcome, ControlOutcome::Confirmed);
}

TEST_F(InverterControlTest, AWriteLeftWhenTheLinkStartsAnewIsNotSentAndNotCounted) {
    control->configure(kOn);
    // The request is only queued, so it returns no record. It already counts against the day,
    // though nothing has been sent.
    EXPECT_FALSE(control->request({Setter::OutputPriority, 1}, ControlOrigin::Window));
    EXPECT_EQ(control->writesToday(), 1);
    // Restarting the lane drops the queued write. The next run reports it as not sent and takes
    // its count back.
    lane.restart();
    runLane();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].outcome, ControlOutcome::NotSent);
    EXPECT_EQ(seen[0].line,
              "Inverter setting not sent: Output source priority SBU -> Solar first (POP01, from "
              "the window): the link to the inverter went down before it went out.");
    EXPECT_EQ(control->writesToday(), 0);
    EXPECT_EQ(eeprom(), "eeprom writes=0 unchanged=0");

    // While the link is still connecting, a change is stopped at once with its own reason.
    linkState.setPhase(LinkPhase::Connecting);
    const ControlRecord searching = change({Setter::OutputPriority, 1});
    EXPECT_NE(searching.line.find("the inverter is not connected"), std::string::npos);
}

}  // namespace
}  // namespace brevanto
