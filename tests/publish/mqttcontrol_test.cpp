// Home Assistant's controls against a real broker (mosquitto on loopback)
// and the simulator: the publisher offers them only while the control is
// on, a command goes from Paho's thread to the main thread and through the
// control's checks to the unit and back, a value not on offer is journaled
// and never sent, and turning the control off takes everything back.
#include "publish/mqttcontrol.h"

#include <atomic>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acquisition/slowlane.h"
#include "platform/queuedinvoker.h"
#include "publish/mqttpublisher.h"
#include "support/lineservices.h"
#include "support/manualclock.h"
#include "support/mosquittoprocess.h"
#include "support/mqttrecorder.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/simprocess.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

using nlohmann::json;

constexpr ControlSettings kOn{true, 20, PriorityCodes::Standard};
constexpr ControlSettings kOff{false, 20, PriorityCodes::Standard};
constexpr const char* kId = "92932004102453";
constexpr const char* kState = "brevanto/92932004102453/state";
constexpr const char* kOutputCommand = "brevanto/92932004102453/control/output_source_priority/set";
constexpr const char* kOutputConfig =
    "homeassistant/select/92932004102453/control_output_source_priority/config";
constexpr const char* kSolarEnergyConfig =
    "homeassistant/sensor/92932004102453/solar_energy_today/config";

bool isControlConfig(const std::string& topic) {
    return topic.starts_with("homeassistant/") && topic.find("/control_") != std::string::npos;
}

// Each control config topic once, however often it came.
std::set<std::string> controlConfigTopics(const testing::MqttRecorder& recorder) {
    std::set<std::string> topics;
    for (const auto& message : recorder.messages()) {
        if (isControlConfig(message.topic)) {
            topics.insert(message.topic);
        }
    }
    return topics;
}

class MqttControlTest : public ::testing::Test, protected testing::LineServices {
protected:
    MqttControlTest() : LineServices({{2026, 12, 14}, {12, 0, 0, 0}}) {
        linkState.setPhase(LinkPhase::Running);
        EXPECT_EQ(link.open(sim.linkPath().string()), 0);
        runLane();  // what the unit holds now
        events.clear();
    }

    // One run on a thread of its own, as the reading thread runs it, with
    // this thread serving the hand-overs.
    void runLane() {
        ASSERT_TRUE(testing::runBesideInbox([&] { lane.run(true, false); }, invoker));
    }

    // The publisher connects once a state names the inverter.
    void startPublishing(MqttPublisher& to) {
        MqttSettings settings;
        settings.host = "127.0.0.1";
        settings.port = broker.port();
        to.configure(settings);
        to.publishInverter(knowledge.facts());
        PublishedState state;
        state.inverterId = kId;
        state.link = LinkPhase::Running;
        to.publishState(state);
    }

    // Served meanwhile: what Paho's thread hands over runs here.
    bool waitFor(const std::function<bool()>& done) { return testing::waitUntil(done, invoker); }

    // Whatever the broker still passes on before Home Assistant's birth has
    // reached the publisher, and been handed over, once the configs it
    // brings have come: the broker keeps one client's messages in order.
    void letEverythingArrive() {
        const std::size_t announced = homeAssistant.on(kSolarEnergyConfig).size();
        homeAssistant.publish("homeassistant/status", "online");
        ASSERT_TRUE(
            waitFor([&] { return homeAssistant.on(kSolarEnergyConfig).size() > announced; }));
        invoker.runPending();
    }

    // Nothing reached the control, the journal or the unit.
    void expectNothingReachedTheUnit() {
        EXPECT_EQ(commandsTaken.load(), 0);
        EXPECT_EQ(events.messagesOf(EventKind::InverterControl), std::vector<std::string>{});
        EXPECT_EQ(control.writesToday(), 0);
        EXPECT_EQ(sim.command("eeprom"), "eeprom writes=0 unchanged=0");
    }

    std::string setting(std::string_view key) const {
        for (const InverterSetting& s : knowledge.facts().allSettings()) {
            if (s.key == key) {
                return s.value;
            }
        }
        return {};
    }

    testing::SimProcess sim;
    InverterKnowledge knowledge{services};
    SlowLane lane{services, link, linkState, knowledge};
    InverterControl control{services, knowledge, linkState, lane,
                            dir / InverterControl::kLedgerFile};
    // As the feed builds it: the controls go to the publisher, the commands
    // come from it.
    MqttControl mqttControl{services, control, knowledge,
                            [this](std::optional<ControlEntities> controls) {
                                publisher.publishControls(std::move(controls));
                            }};
    testing::MosquittoProcess broker;
    testing::MqttRecorder homeAssistant{broker.port()};
    std::atomic<int> commandsTaken{0};
    // Goes first: it hands commands over until it stops.
    MqttPublisher publisher{[](const std::string&) {}, "1.1.7.1",
                            [this](ControlCommand command) {
                                ++commandsTaken;
                                mqttControl.take(std::move(command));
                            }};
};

TEST_F(MqttControlTest, WhileTheControlIsOffNothingIsOfferedAndACommandReachesNothing) {
    startPublishing(publisher);
    ASSERT_TRUE(waitFor([&] { return homeAssistant.last(kState).has_value(); }));
    homeAssistant.publish(kOutputCommand, "Solar first");
    letEverythingArrive();
    EXPECT_EQ(controlConfigTopics(homeAssistant), std::set<std::string>{});
    expectNothingReachedTheUnit();
}

TEST_F(MqttControlTest, WhileItIsOnACommandChangesTheUnitAsTheControlJournalsIt) {
    control.configure(kOn);
    startPublishing(publisher);
    ASSERT_TRUE(waitFor([&] { return homeAssistant.last(kOutputConfig).has_value(); }));
    // Kept for Home Assistant when it comes later: four selects, five
    // numbers, a switch for each flag.
    testing::MqttRecorder later(broker.port());
    const std::size_t expected = 9 + knowledge.facts().flags.size();
    ASSERT_TRUE(waitFor([&] { return controlConfigTopics(later).size() == expected; }))
        << controlConfigTopics(later).size() << " of " << expected;
    ASSERT_TRUE(later.last(kOutputConfig)->retained);
    const json config = json::parse(later.last(kOutputConfig)->payload);
    EXPECT_EQ(config["options"], json::array({"Utility first", "Solar first", "SBU"}));
    EXPECT_EQ(config["command_topic"], kOutputCommand);

    homeAssistant.publish(kOutputCommand, "Solar first");
    ASSERT_TRUE(waitFor([&] { return control.writesToday() == 1; }));
    runLane();
    EXPECT_EQ(setting("output_source_priority"), "Solar first");
    EXPECT_EQ(events.messagesOf(EventKind::InverterControl),
              std::vector<std::string>{
                  "Inverter setting changed: Output source priority SBU -> Solar first (POP01, "
                  "from MQTT), confirmed by reading it back."});
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=1 unchanged=0");

    // Home Assistant's birth brings them again, as it does the others.
    const std::size_t announced = homeAssistant.on(kOutputConfig).size();
    homeAssistant.publish("homeassistant/status", "online");
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(kOutputConfig).size() > announced; }));
}

TEST_F(MqttControlTest, AValueNotOnOfferIsJournaledAndNeverSent) {
    control.configure(kOn);
    startPublishing(publisher);
    ASSERT_TRUE(waitFor([&] { return homeAssistant.last(kOutputConfig).has_value(); }));
    homeAssistant.publish(kOutputCommand, "Solar frist");
    ASSERT_TRUE(waitFor([&] { return !events.messagesOf(EventKind::InverterControl).empty(); }));
    const std::string line = std::string("MQTT command not taken: \"Solar frist\" on ") +
                             kOutputCommand +
                             "; Output source priority takes Utility first, Solar first or SBU.";
    EXPECT_EQ(events.messagesAt(EventLevel::Warning), std::vector<std::string>{line});
    EXPECT_EQ(events.messagesOf(EventKind::InverterControl), std::vector<std::string>{line});
    EXPECT_EQ(control.writesToday(), 0);
    runLane();
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=0 unchanged=0");
}

TEST_F(MqttControlTest, TurningTheControlOffTakesTheControlsBackAndStopsHearingThem) {
    control.configure(kOn);
    startPublishing(publisher);
    ASSERT_TRUE(waitFor([&] { return homeAssistant.last(kOutputConfig).has_value(); }));
    const std::set<std::string> offered = controlConfigTopics(homeAssistant);
    ASSERT_FALSE(offered.empty());

    control.configure(kOff);
    const auto allTakenBack = [&] {
        return std::all_of(offered.begin(), offered.end(), [&](const std::string& topic) {
            return homeAssistant.last(topic)->payload.empty();
        });
    };
    ASSERT_TRUE(waitFor(allTakenBack));
    const std::size_t taken = commandsTaken.load();
    homeAssistant.publish(kOutputCommand, "Solar first");
    letEverythingArrive();
    EXPECT_EQ(commandsTaken.load(), taken);
    // One read just before the control went off, still on its way to the
    // main thread, is not asked either.
    mqttControl.take({SettingChange{Setter::OutputPriority, 1}, ""});
    invoker.runPending();
    EXPECT_EQ(events.messagesOf(EventKind::InverterControl), std::vector<std::string>{});
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=0 unchanged=0");
}

// A run with the control on left its configs retained; the next one, with
// the control off, takes them back.
TEST_F(MqttControlTest, ControlsAnEarlierRunLeftAreTakenBackWhileTheControlIsOff) {
    control.configure(kOn);
    startPublishing(publisher);
    ASSERT_TRUE(waitFor([&] { return homeAssistant.last(kOutputConfig).has_value(); }));
    publisher.stop();

    MqttPublisher restarted([](const std::string&) {}, "1.1.7.1");
    startPublishing(restarted);
    ASSERT_TRUE(waitFor([&] { return homeAssistant.last(kOutputConfig)->payload.empty(); }));
    const std::set<std::string> offered = controlConfigTopics(homeAssistant);
    for (const std::string& topic : offered) {
        ASSERT_TRUE(waitFor([&] { return homeAssistant.last(topic)->payload.empty(); })) << topic;
    }
}

}  // namespace
}  // namespace brevanto
