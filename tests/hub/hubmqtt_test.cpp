// The hub publishing to a real broker: the simulator's inverter appears as
// a device with its serial number, its readings and its connection line;
// an [MQTT] section that cannot be used is said once and publishes nothing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "hubfixture.h"
#include "support/mosquittoprocess.h"
#include "support/mqttrecorder.h"

namespace brevanto {
namespace {

using nlohmann::json;
using testing::HubFixture;
using testing::MosquittoProcess;
using testing::MqttRecorder;

// The simulator's serial number.
constexpr const char* kTopics = "home/92932004102453/";

class HubMqttTest : public HubFixture {
protected:
    std::size_t eventsEndingWith(const std::string& suffix) const {
        std::size_t count = 0;
        for (const std::string& line : events()) {
            count += line.ends_with(suffix + " ") ? 1 : 0;
        }
        return count;
    }
};

TEST_F(HubMqttTest, TheSimulatorsReadingReachesTheBrokerUnderItsSerialNumber) {
    MosquittoProcess broker;
    MqttRecorder homeAssistant(broker.port());
    ASSERT_EQ(placeSimulator().command(
                  "qpigs 231.4 50.0 230.0 50.0 0322 0205 005 422 53.20 012 100 0056 0021 224.7 "
                  "53.45 00000 00010110 00 00 00473 010"),
              "ok");
    start(
        "[Main]\nAutoConnect=1\nAutoSearch=0\nCOM PORT=COM1\nCOM PORT index=1\nMeasTime=0\n"
        "[MQTT]\nEnabled=1\nHost=127.0.0.1\nPort=" +
        std::to_string(broker.port()) + "\nTopic=home\n");
    hub->FormCreate();
    commands->FormShow();
    ASSERT_TRUE(serveUntil([&] {
        return homeAssistant.last(std::string(kTopics) + "state") &&
               homeAssistant.last(std::string(kTopics) + "event");
    })) << broker.log();

    const json state = json::parse(homeAssistant.last(std::string(kTopics) + "state")->payload);
    EXPECT_EQ(state["ac_voltage"], 231.4);
    EXPECT_EQ(state["output_apparent_power"], 322);
    EXPECT_EQ(state["output_active_power"], 205);
    EXPECT_EQ(state["battery_voltage"], 53.2);
    EXPECT_EQ(state["charger_battery_voltage"], 53.45);
    EXPECT_EQ(state["battery_capacity"], 100);
    EXPECT_EQ(state["pv_input_voltage"], 224.7);
    EXPECT_EQ(state["pv_input_current"], 21);
    EXPECT_EQ(state["mode"], "Line (bypass)");
    EXPECT_EQ(state["link"], "running");
    EXPECT_TRUE(state.contains("solar_power"));

    const json event = json::parse(homeAssistant.last(std::string(kTopics) + "event")->payload);
    EXPECT_EQ(event["kind"], "connection");
    EXPECT_TRUE(event["text"].get<std::string>().starts_with("Connected to ")) << event;
    const auto device =
        homeAssistant.last("homeassistant/sensor/92932004102453/output_active_power/config");
    ASSERT_TRUE(device);
    EXPECT_EQ(json::parse(device->payload)["device"]["name"], "Inverter 92932004102453");
    ASSERT_TRUE(serveUntil([&] {
        return hasEvent("MQTT broker tcp://127.0.0.1:" + std::to_string(broker.port()) +
                        " connected.");
    }));
}

// Home Assistant shows the readings only while the link's status says
// "online": a lost link says "offline" at once, and the first reading after
// the link is back says "online" again, once that reading has gone out.
TEST_F(HubMqttTest, ALostLinkTakesTheReadingsOffAtOnceAndTheNextReadingBringsThemBack) {
    MosquittoProcess broker;
    MqttRecorder homeAssistant(broker.port());
    placeSimulator();
    start(
        "[Main]\nAutoConnect=1\nAutoReConnect=0\nAutoSearch=0\nCOM PORT=COM1\n"
        "COM PORT index=1\nMeasTime=0\n[MQTT]\nEnabled=1\nHost=127.0.0.1\nPort=" +
        std::to_string(broker.port()) + "\nTopic=home\n");
    hub->FormCreate();
    commands->FormShow();
    const std::string linkStatus = std::string(kTopics) + "link_status";
    const auto linkSays = [&](const std::string& word) {
        const auto last = homeAssistant.last(linkStatus);
        return last && last->payload == word;
    };
    ASSERT_TRUE(serveUntil([&] { return linkSays("online"); })) << broker.log();

    ASSERT_EQ(sim->command("unplug"), "ok");
    ASSERT_TRUE(serveUntil([&] { return linkSays("offline"); }));
    EXPECT_NE(hub->linkState().phase(), LinkPhase::Running);

    // The reading after the return is a new one: it was read later.
    clock.advance(std::chrono::seconds(5));
    ASSERT_EQ(sim->command("plug"), "ok");
    commands->Connect1Click();
    ASSERT_TRUE(serveUntil([&] { return linkSays("online"); }))
        << ::testing::PrintToString(events());
    // Between "offline" and "online" again, a state read after the return.
    std::vector<std::string> order;
    for (const auto& message : homeAssistant.messages()) {
        if (message.topic == linkStatus) {
            order.push_back(message.payload);
        } else if (message.topic == std::string(kTopics) + "state" && !order.empty() &&
                   order.back() != "state") {
            order.push_back("state");
        }
    }
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.end() - 3, order.end()),
              (std::vector<std::string>{"offline", "state", "online"}));
}

// A cycle that read nothing (the inverter silent) repeats the last good
// reading: it does not go out again, so Home Assistant lets that reading
// expire instead of showing it as live.
TEST_F(HubMqttTest, ACycleThatReadNothingNewSendsNoState) {
    MosquittoProcess broker;
    MqttRecorder homeAssistant(broker.port());
    placeSimulator();
    start(
        "[Main]\nAutoConnect=1\nAutoSearch=0\nCOM PORT=COM1\nCOM PORT index=1\nMeasTime=0\n"
        "[MQTT]\nEnabled=1\nHost=127.0.0.1\nPort=" +
        std::to_string(broker.port()) + "\nTopic=home\n");
    hub->FormCreate();
    commands->FormShow();
    const std::string state = std::string(kTopics) + "state";
    ASSERT_TRUE(serveUntil([&] { return homeAssistant.last(state).has_value(); }));
    // A published line goes out after every state handed over before it.
    const auto statesBeforeMarker = [&](const std::string& marker) {
        hub->eventLog().WriteEvent(EventKind::LineFault, marker);
        const std::string event = std::string(kTopics) + "event";
        EXPECT_TRUE(serveUntil([&] {
            const auto last = homeAssistant.last(event);
            return last && json::parse(last->payload)["text"] == marker;
        }));
        return homeAssistant.on(state).size();
    };

    ASSERT_EQ(sim->command("silent on"), "ok");
    const int cycles = hub->acquisition().loopCount();
    // The cycle under way may still have read.
    ASSERT_TRUE(serveUntil([&] { return hub->acquisition().loopCount() >= cycles + 1; }));
    const std::size_t states = statesBeforeMarker("silent");
    ASSERT_TRUE(serveUntil([&] { return hub->acquisition().loopCount() >= cycles + 2; }));
    EXPECT_EQ(statesBeforeMarker("still silent"), states);

    ASSERT_EQ(sim->command("silent off"), "ok");
    clock.advance(std::chrono::seconds(5));
    ASSERT_TRUE(serveUntil([&] { return homeAssistant.on(state).size() > states; }));
}

TEST_F(HubMqttTest, AnMqttSectionThatCannotBeUsedIsSaidOnceAndPublishesNothing) {
    MosquittoProcess broker;
    MqttRecorder homeAssistant(broker.port());
    start("[MQTT]\nEnabled=1\nHost=127.0.0.1\nPort=18a3\n");
    hub->FormCreate();
    const std::string problem =
        "MQTT not started: the port '18a3' is not a number from 1 to 65535.";
    EXPECT_EQ(eventsEndingWith(problem), 1u);
    hub->ApplySettings();
    EXPECT_EQ(eventsEndingWith(problem), 1u);

    // Mended in the dialog, it publishes; broken again, it is said again.
    hub->settings().AppSettings().mqttPort = std::to_string(broker.port());
    commands->TestClick(true);
    commands->Connect1Click();
    hub->ApplySettings();
    ASSERT_TRUE(serveUntil([&] { return homeAssistant.last("brevanto/test/state").has_value(); }));
    hub->settings().AppSettings().mqttPort = "18a3";
    hub->ApplySettings();
    EXPECT_EQ(eventsEndingWith(problem), 2u);
}

// What goes out as an event follows the kind a line was written with, never
// its words: a line of a published kind goes out however it is worded, and
// a plain line that looks like one does not.
TEST_F(HubMqttTest, ALineGoesOutByItsKindWhateverItsWords) {
    MosquittoProcess broker;
    MqttRecorder homeAssistant(broker.port());
    start("[MQTT]\nEnabled=1\nHost=127.0.0.1\nPort=" + std::to_string(broker.port()) + "\n");
    hub->FormCreate();
    commands->TestClick(true);
    commands->Connect1Click();
    ASSERT_TRUE(serveUntil([&] { return homeAssistant.last("brevanto/test/state").has_value(); }));

    hub->eventLog().WriteEvent("Line Fault: only the words of one");
    hub->eventLog().WriteEvent(EventKind::LineFault, "The grid went away at 10:00");
    ASSERT_TRUE(serveUntil([&] {
        const auto event = homeAssistant.last("brevanto/test/event");
        return event && json::parse(event->payload)["text"] == "The grid went away at 10:00";
    })) << broker.log();
    for (const auto& message : homeAssistant.on("brevanto/test/event")) {
        const json event = json::parse(message.payload);
        EXPECT_NE(event["text"], "Line Fault: only the words of one");
        if (event["text"] == "The grid went away at 10:00") {
            EXPECT_EQ(event["kind"], "line_fault");
        }
    }
}

}  // namespace
}  // namespace brevanto
