// The program as an owner runs it with control of the unit's settings: off
// by default whatever the schedules, the web or the broker say; and on, a
// change from the web's control page and from Home Assistant's command
// topic, a schedule switching the output priority at its time under a
// stepped clock, each change read back and journaled, the day's limit
// stopping the one too many. The simulator counts what reached the unit's
// memory.
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "curlclient.h"
#include "headlessrun.h"
#include "support/freeport.h"
#include "support/mosquittoprocess.h"
#include "support/mqttrecorder.h"
#include "support/simprocess.h"
#include "support/steppedclock.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

using testing::SteppedClock;

// SBU through the night, solar first by day; the simulated unit starts in SBU.
constexpr const char* kTimeRule =
    "[Control]\nTimeRule=1\nTimeRuleFrom=18:00\nTimeRuleTo=07:00\nTimeRuleInside=SBU\n"
    "TimeRuleOutside=Solar first\n";

constexpr const char* kToSolarFirst =
    "Inverter setting changed: Output source priority SBU -> Solar first (POP01, from a "
    "schedule), confirmed by reading it back.";
constexpr const char* kToSbu =
    "Inverter setting changed: Output source priority Solar first -> SBU (POP02, from a "
    "schedule), confirmed by reading it back.";

// Where Home Assistant sends a new output priority for the simulated unit.
constexpr const char* kOutputPriorityCommand =
    "brevanto/92932004102453/control/output_source_priority/set";
constexpr const char* kOutputPriorityConfig =
    "homeassistant/select/92932004102453/control_output_source_priority/config";

std::string mqttSettings(int brokerPort) {
    return "[MQTT]\nEnabled=1\nHost=127.0.0.1\nPort=" + std::to_string(brokerPort) + "\n";
}

// The control page's one-time token, as a browser would find it in the form.
std::string tokenIn(const std::string& page) {
    std::smatch found;
    const std::regex token(R"re(name="token" value="([0-9a-f]+)")re");
    return std::regex_search(page, found, token) ? found[1].str() : std::string();
}

bool says(const testing::HeadlessRun& program, const std::string& line) {
    return testing::waitUntil([&] { return program.output().find(line) != std::string::npos; },
                              testing::pauseBriefly, std::chrono::seconds(60));
}

class ControlProgramTest : public ::testing::Test {
protected:
    testing::TempDir folder;
    testing::SimProcess sim;
    const int port = testing::unusedPort();
};

TEST_F(ControlProgramTest, OffByDefaultNothingIsSentWhateverArrives) {
    testing::MosquittoProcess mosquitto;
    testing::MqttRecorder broker{mosquitto.port()};
    testing::HeadlessRun program(
        folder.path(), sim, port,
        std::string(kTimeRule) + mqttSettings(mosquitto.port()) + "[Main]\nPassword=secret\n");
    // Once the unit has refused QMN twice, readings have followed the first
    // read of its settings: a schedule that could act would have.
    ASSERT_TRUE(says(program, "The inverter refuses QMN"));
    broker.publish(kOutputPriorityCommand, "Solar first");
    const testing::HttpReply posted = testing::curl(
        {"-X", "POST", "--data", "password=secret&setting=output_source_priority&value=1",
         "http://127.0.0.1:" + std::to_string(port) + "/control"});
    EXPECT_EQ(posted.status, 404);
    EXPECT_FALSE(broker.last(kOutputPriorityConfig));
    // A reading or two after the command: the broker has handed it over.
    ASSERT_TRUE(says(program, "The inverter refuses QLD"));
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=0 unchanged=0");
    EXPECT_EQ(program.output().find("Inverter setting"), std::string::npos) << program.output();
}

TEST_F(ControlProgramTest, AChangeFromTheWebAndOneFromHomeAssistantAreEachConfirmed) {
    testing::MosquittoProcess mosquitto;
    testing::MqttRecorder broker{mosquitto.port()};
    const int httpsPort = testing::unusedPort();
    testing::HeadlessRun program(folder.path(), sim, port,
                                 mqttSettings(mosquitto.port()) +
                                     "[Main]\nPassword=secret\n[Control]\nEnabled=1\nHttpsPort=" +
                                     std::to_string(httpsPort) + "\n");
    ASSERT_TRUE(says(program, "Control page: https://")) << program.output();
    const std::string page = "https://127.0.0.1:" + std::to_string(httpsPort) + "/control";
    // The page shows the unit's settings once they have been read.
    std::string token;
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            const testing::HttpReply shown = testing::curl({"-k", page});
            token = tokenIn(shown.body);
            return shown.body.find("now: SBU") != std::string::npos && !token.empty();
        },
        testing::pauseBriefly));
    const testing::HttpReply posted = testing::curl(
        {"-k", "-X", "POST", "--data",
         "token=" + token + "&password=secret&setting=output_source_priority&value=1", page});
    EXPECT_EQ(posted.status, 303) << posted.body;
    ASSERT_TRUE(says(program,
                     "Inverter setting changed: Output source priority SBU -> Solar first (POP01, "
                     "from the web), confirmed by reading it back."))
        << program.output();

    // Home Assistant's select, once announced.
    ASSERT_TRUE(testing::waitUntil([&] { return broker.last(kOutputPriorityConfig).has_value(); },
                                   testing::pauseBriefly))
        << program.output();
    broker.publish(kOutputPriorityCommand, "SBU");
    ASSERT_TRUE(says(program,
                     "Inverter setting changed: Output source priority Solar first -> SBU (POP02, "
                     "from MQTT), confirmed by reading it back."))
        << program.output();
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=2 unchanged=0");
}

TEST_F(ControlProgramTest, AScheduleSwitchesThePriorityAtItsTime) {
    SteppedClock clock("2026-12-14 17:58:00");
    testing::HeadlessRun program(folder.path(), sim.linkPath().string(), port,
                                 std::string(kTimeRule) + "Enabled=1\nHttpsPort=0\n",
                                 clock.environment());
    ASSERT_TRUE(says(program, kToSolarFirst)) << program.output();
    clock.stepTo("2026-12-14 18:00:05");
    ASSERT_TRUE(says(program, kToSbu)) << program.output();
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=2 unchanged=0");
}

TEST_F(ControlProgramTest, TheDaysLimitStopsTheOneTooMany) {
    SteppedClock clock("2026-12-14 17:58:00");
    testing::HeadlessRun program(
        folder.path(), sim.linkPath().string(), port,
        std::string(kTimeRule) + "Enabled=1\nHttpsPort=0\nDailyWriteLimit=1\n",
        clock.environment());
    ASSERT_TRUE(says(program, kToSolarFirst)) << program.output();
    clock.stepTo("2026-12-14 18:00:05");
    ASSERT_TRUE(says(program,
                     "Inverter setting not sent: Output source priority Solar first -> SBU (from a "
                     "schedule): today's limit of 1 setting commands is reached ([Control] "
                     "DailyWriteLimit)."))
        << program.output();
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=1 unchanged=0");
}

}  // namespace
}  // namespace brevanto
