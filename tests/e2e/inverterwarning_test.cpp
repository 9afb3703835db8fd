// A warning raised and cleared on the simulator's console, and a setting
// changed at its panel, as the owner meets them: the journal, the broker's
// inverter topic, the scrape and a phone's push channel (a web server on
// loopback standing in for ntfy) all say each one.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "curlclient.h"
#include "headlessrun.h"
#include "metricsscrape.h"
#include "support/freeport.h"
#include "support/httprecorder.h"
#include "support/mosquittoprocess.h"
#include "support/mqttrecorder.h"
#include "support/simprocess.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

using nlohmann::json;

constexpr const char* kInverterTopic = "brevanto/92932004102453/inverter";
constexpr const char* kBatteryLow = "brevanto_inverter_warning{name=\"battery_low_alarm\"}";

class InverterWarningTest : public ::testing::Test {
protected:
    std::string scrape() const {
        return testing::curl({"http://127.0.0.1:" + std::to_string(port) + "/metrics"}).body;
    }
    // Whether the inverter topic says the battery low alarm is `on`.
    bool brokerSays(bool on) const {
        const auto message = broker.last(kInverterTopic);
        if (!message) {
            return false;
        }
        const json facts = json::parse(message->payload, nullptr, false);
        return facts.contains("warnings") && facts["warnings"]["battery_low_alarm"] == on;
    }
    // Whether a pushed notice holds `text`.
    bool pushed(const std::string& text) const {
        for (const auto& request : phone.requests()) {
            if (request.body.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    bool journalSays(const std::string& line) const {
        return program.output().find(line) != std::string::npos;
    }
    bool waitFor(const std::function<bool()>& done) const {
        return testing::waitUntil(done, testing::pauseBriefly);
    }

    testing::TempDir folder;
    testing::SimProcess sim{{.extraArguments = {"--unit", "large"}}};
    testing::MosquittoProcess mosquitto;
    testing::MqttRecorder broker{mosquitto.port()};
    testing::HttpRecorder phone;
    const int port = testing::unusedPort();
    testing::HeadlessRun program{
        folder.path(), sim, port,
        "[MQTT]\nEnabled=1\nHost=127.0.0.1\nPort=" + std::to_string(mosquitto.port()) +
            "\n[Notify]\nNtfyUrl=" + phone.url("/brevanto") + "\nNtfyTopics=faults,warnings\n"};
};

TEST_F(InverterWarningTest, AWarningAndItsEndReachTheJournalTheBrokerTheScrapeAndThePhone) {
    // The slow lane has read the unit's warning word once.
    ASSERT_TRUE(waitFor([&] { return testing::sampleOf(scrape(), kBatteryLow) == 0; }))
        << program.output();
    ASSERT_TRUE(waitFor([&] { return brokerSays(false); }));

    ASSERT_EQ(sim.command("warn a12 on"), "ok");
    EXPECT_TRUE(waitFor([&] { return journalSays("Inverter warning: Battery low alarm."); }))
        << program.output();
    EXPECT_TRUE(waitFor([&] { return brokerSays(true); }));
    EXPECT_TRUE(waitFor([&] { return testing::sampleOf(scrape(), kBatteryLow) == 1; }));
    EXPECT_TRUE(waitFor([&] { return pushed("Battery low alarm"); }));
    const auto notice = phone.requests().front();
    EXPECT_EQ(notice.method, "POST");
    EXPECT_EQ(notice.path, "/brevanto");

    ASSERT_EQ(sim.command("warn a12 off"), "ok");
    EXPECT_TRUE(waitFor([&] { return journalSays("Inverter warning ended: Battery low alarm."); }));
    EXPECT_TRUE(waitFor([&] { return brokerSays(false); }));
    EXPECT_TRUE(waitFor([&] { return testing::sampleOf(scrape(), kBatteryLow) == 0; }));
    EXPECT_TRUE(waitFor([&] { return pushed("Inverter warning ended: Battery low alarm."); }));
}

TEST_F(InverterWarningTest, ASettingChangedAtTheUnitsPanelIsJournaled) {
    // The settings have been read once: the change is one between two reads.
    ASSERT_TRUE(waitFor([&] {
        const auto message = broker.last(kInverterTopic);
        return message && json::parse(message->payload, nullptr, false)["settings"].value(
                              "output_source_priority", "") == "SBU";
    })) << program.output();
    ASSERT_EQ(sim.command("panel output_source_priority 1"), "ok");
    EXPECT_TRUE(waitFor([&] {
        return journalSays("Inverter setting changed: Output source priority SBU -> Solar first.");
    })) << program.output();
}

}  // namespace
}  // namespace brevanto
