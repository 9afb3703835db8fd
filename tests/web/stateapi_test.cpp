// "/api/state" as the program serves it: the very object the broker is sent
// for the reading the panels show, answered while the main thread is busy
// with work of its own; the link as it is at the request; and the chart
// page showing the same values and asking for them again as often as the
// pages refresh.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "curlclient.h"
#include "hub/statefeed.h"
#include "hubfixture.h"
#include "store/settingsintervals.h"
#include "support/mosquittoprocess.h"
#include "support/mqttrecorder.h"

namespace brevanto {
namespace {

using nlohmann::json;
using testing::curl;
using testing::HttpReply;

// The simulator's serial number.
constexpr const char* kStateTopic = "home/92932004102453/state";
constexpr const char* kInverterTopic = "home/92932004102453/inverter";

class StateApiTest : public testing::HubFixture {
protected:
    void startServing(const std::string& ini) {
        serveWeb = true;
        start("[Http]\nPort=0\n" + ini);
        hub->FormCreate();
        WebServer* server = hub->web().server();
        ASSERT_NE(server, nullptr);
        url = "http://127.0.0.1:" + std::to_string(server->boundPort());
    }
    // The request is made from work the main thread runs: a handler that
    // waited for the main thread would wait for the request itself.
    HttpReply getWhileTheMainThreadIsBusy(const std::string& path) {
        HttpReply reply;
        invoker.post([&] { reply = curl({"--max-time", "5", url + path}); });
        invoker.runPending();
        return reply;
    }

    std::string url;
};

TEST_F(StateApiTest, AnswersTheBrokersStateObjectWhileTheMainThreadIsBusy) {
    testing::MosquittoProcess broker;
    testing::MqttRecorder homeAssistant(broker.port());
    // PV charging at 21 A into a battery of 53.20 V; the clock stands still,
    // so every cycle's reading, energies and time are the same.
    ASSERT_EQ(placeSimulator().command(
                  "qpigs 231.4 50.0 230.0 50.0 0322 0205 005 422 53.20 012 100 0056 0021 224.7 "
                  "53.45 00000 00010110 00 00 00473 010"),
              "ok");
    startServing(
        "[Main]\nAutoConnect=1\nAutoSearch=0\nCOM PORT=COM1\nCOM PORT index=1\nMeasTime=0\n"
        "RefreshWeb=3\n[MQTT]\nEnabled=1\nHost=127.0.0.1\nPort=" +
        std::to_string(broker.port()) + "\nTopic=home\n");
    commands->FormShow();
    // The slow lane has asked everything a PIP 4048MS answers once the
    // second processor's firmware has come.
    const auto inverterSaid = [&] {
        const auto message = homeAssistant.last(kInverterTopic);
        return message && json::parse(message->payload).contains("firmware2");
    };
    ASSERT_TRUE(serveUntil([&] {
        return homeAssistant.last(kStateTopic) && !displays.empty() &&
               displays.back().basic[0] != DisplayTexts::kUnset && inverterSaid();
    })) << broker.log();

    const HttpReply reply = getWhileTheMainThreadIsBusy("/api/state");
    ASSERT_EQ(reply.status, 200) << reply.error;
    EXPECT_EQ(reply.header("content-type"), "application/json");
    EXPECT_EQ(reply.header("cache-control"), "no-store");
    json state = json::parse(reply.body);
    // What the unit says of itself rides along under "inverter", as the
    // broker's inverter topic has it.
    ASSERT_TRUE(state.contains("inverter")) << state;
    EXPECT_EQ(state["inverter"], json::parse(homeAssistant.last(kInverterTopic)->payload));
    EXPECT_EQ(state["inverter"]["firmware"], "00040.09");
    EXPECT_EQ(state["inverter"]["settings"]["output_source_priority"], "SBU");
    EXPECT_EQ(state["inverter"]["setting_codes"]["output_source_priority"], "2");
    state.erase("inverter");
    EXPECT_EQ(state, json::parse(homeAssistant.last(kStateTopic)->payload));
    EXPECT_EQ(state["ac_voltage"], 231.4);
    EXPECT_EQ(state["solar_power"], 1117.2);
    EXPECT_EQ(state["link"], "running");
    EXPECT_TRUE(state.contains("read_at")) << state;
    EXPECT_FALSE(hasEvent("requested webpage [CS]1[CE]")) << "no visit counted";

    const HttpReply page = getWhileTheMainThreadIsBusy("/Chart");
    ASSERT_EQ(page.status, 200) << page.error;
    for (const char* shown : {R"(data-key="solar_power" data-decimals="3">1117.200<)",
                              R"(data-key="battery_voltage" data-decimals="2">53.20<)",
                              R"(data-key="mode">Line (bypass)<)", R"(data-refresh="5")"}) {
        EXPECT_NE(page.body.find(shown), std::string::npos) << shown;
    }
}

// The last reading may be long ago: the link says what it is now.
TEST_F(StateApiTest, TheLinkIsAsItIsAtTheRequest) {
    startServing("");
    for (const LinkPhase phase : {LinkPhase::Idle, LinkPhase::Failed, LinkPhase::Running}) {
        hub->linkState().setPhase(phase);
        const HttpReply reply = getWhileTheMainThreadIsBusy("/api/state");
        ASSERT_EQ(reply.status, 200) << reply.error;
        EXPECT_EQ(json::parse(reply.body)["link"], std::string(linkPhaseName(phase)));
    }
}

// The chart page asks as often as the main page refreshes itself, and never
// when that is left to the reader.
TEST(PageRefresh, AsksAsOftenAsTheMainPageRefreshes) {
    for (int refreshWeb = -1; refreshWeb <= 7; ++refreshWeb) {
        SCOPED_TRACE(refreshWeb);
        const std::string line = refreshChoice(refreshWeb).pageLine;
        const std::string seconds = std::to_string(refreshSeconds(refreshWeb));
        if (line.find("refresh") == std::string::npos) {
            EXPECT_EQ(seconds, "0");
        } else {
            EXPECT_NE(line.find("content=\"" + seconds + "\""), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace brevanto
