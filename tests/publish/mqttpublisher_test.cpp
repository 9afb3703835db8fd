// The publisher against a real broker (mosquitto on loopback) and a second
// client that sees what Home Assistant would see: the device announced,
// the states, the events, and the journal's lines through a broker that is
// down, restarted, or refuses the password.
#include "publish/mqttpublisher.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/freeport.h"
#include "support/mosquittoprocess.h"
#include "support/mqttrecorder.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

using nlohmann::json;
using testing::MosquittoProcess;
using testing::MqttRecorder;
using testing::pauseBriefly;
using testing::RecordedMessage;
using testing::waitUntil;

constexpr const char* kId = "92932004102453";
constexpr const char* kStatus = "brevanto/92932004102453/status";
constexpr const char* kState = "brevanto/92932004102453/state";
constexpr const char* kEvent = "brevanto/92932004102453/event";
constexpr const char* kLinkStatus = "brevanto/92932004102453/link_status";
constexpr const char* kSolarEnergyConfig =
    "homeassistant/sensor/92932004102453/solar_energy_today/config";
constexpr std::size_t kConfigCount = 27;

MqttSettings brokerAt(int port) {
    MqttSettings settings;
    settings.host = "127.0.0.1";
    settings.port = port;
    return settings;
}

PublishedState reading(double acVoltage) {
    PublishedState state;
    state.inverterId = kId;
    state.readings[0] = acVoltage;
    state.computed[0] = 1.5;
    state.mode = "Line (bypass)";
    state.link = LinkPhase::Running;
    return state;
}

std::size_t configsOn(const MqttRecorder& recorder) {
    std::size_t count = 0;
    for (const auto& message : recorder.messages()) {
        count += message.topic.starts_with("homeassistant/") && message.topic.ends_with("/config")
                     ? 1
                     : 0;
    }
    return count;
}

// Each config topic once, however often it came.
std::size_t configTopicsOn(const MqttRecorder& recorder) {
    std::set<std::string> topics;
    for (const auto& message : recorder.messages()) {
        if (message.topic.starts_with("homeassistant/") && message.topic.ends_with("/config")) {
            topics.insert(message.topic);
        }
    }
    return topics.size();
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class MqttPublisherTest : public ::testing::Test {
protected:
    std::vector<std::string> lines() const {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    bool saidSomething(std::size_t count) const { return lines().size() >= count; }
    static bool waitFor(const std::function<bool()>& done) { return waitUntil(done, pauseBriefly); }
    // The publisher tries a broker that went away again at most every 30 s,
    // so a broker that comes back is reached within that, however loaded the
    // machine: the wait allows for the longest retry and as much again.
    static bool waitForReconnect(const std::function<bool()>& done) {
        return waitUntil(done, pauseBriefly, std::chrono::seconds(75));
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    MqttPublisher publisher{[this](const std::string& line) {
                                std::lock_guard lock(m_mutex);
                                m_lines.push_back(line);
                            },
                            "1.1.7.1"};
};

TEST_F(MqttPublisherTest, WithAPasswordItAnnouncesTheDeviceThenEachStateAndEvent) {
    MosquittoProcess broker({.users = {{"brevanto", "sun"}, {"ha", "moon"}}});
    MqttRecorder homeAssistant(broker.port(), {.user = "ha", .password = "moon"});
    MqttSettings settings = brokerAt(broker.port());
    settings.username = "brevanto";
    settings.password = "sun";
    publisher.configure(settings);
    publisher.publishState(reading(231.4));
    ASSERT_TRUE(waitFor([&] { return homeAssistant.last(kState).has_value(); })) << broker.log();

    ASSERT_TRUE(homeAssistant.last(kStatus));
    EXPECT_EQ(homeAssistant.last(kStatus)->payload, "online");
    EXPECT_EQ(configsOn(homeAssistant), kConfigCount);
    const json energy = json::parse(homeAssistant.last(kSolarEnergyConfig)->payload);
    EXPECT_EQ(energy["state_class"], "total_increasing");
    const json state = json::parse(homeAssistant.last(kState)->payload);
    EXPECT_EQ(state["ac_voltage"], 231.4);
    EXPECT_EQ(state["solar_energy_today"], 1.5);
    EXPECT_EQ(state["link"], "running");

    publisher.publishEvent("line_fault", "Line Fault: 11/12/2026 10:00:00");
    ASSERT_TRUE(waitFor([&] { return homeAssistant.last(kEvent).has_value(); }));
    EXPECT_FALSE(homeAssistant.last(kEvent)->retained);
    EXPECT_EQ(json::parse(homeAssistant.last(kEvent)->payload)["kind"], "line_fault");

    // The order of a connect: the link not delivering yet, the status, the
    // configs, then the state.
    const auto messages = homeAssistant.messages();
    EXPECT_EQ(messages[0].topic, kLinkStatus);
    EXPECT_EQ(messages[0].payload, "offline");
    EXPECT_EQ(messages[1].topic, kStatus);
    EXPECT_EQ(messages[kConfigCount + 2].topic, kState);

    publisher.stop();
    EXPECT_EQ(homeAssistant.last(kStatus)->payload, "offline");
    const std::string uri = "tcp://127.0.0.1:" + std::to_string(broker.port());
    EXPECT_EQ(lines(), std::vector<std::string>{"MQTT broker " + uri + " connected."});
}

TEST_F(MqttPublisherTest, AWrongPasswordIsSaidOnceHoweverOftenItIsTried) {
    MosquittoProcess broker({.users = {{"brevanto", "sun"}}});
    MqttSettings settings = brokerAt(broker.port());
    settings.username = "brevanto";
    settings.password = "rain";
    publisher.configure(settings);
    publisher.publishState(reading(230));
    // Said once, and Paho goes on trying (after 1, 2, 4 s): the broker sees
    // each refusal, and the journal nothing more.
    ASSERT_TRUE(waitFor([&] { return saidSomething(1); }));
    const std::size_t refused = occurrences(broker.log(), "not authorised");
    ASSERT_TRUE(waitFor([&] { return occurrences(broker.log(), "not authorised") >= refused + 2; }))
        << broker.log();
    const std::string uri = "tcp://127.0.0.1:" + std::to_string(broker.port());
    EXPECT_EQ(lines(),
              std::vector<std::string>{"MQTT broker " + uri + " not reached: not authorized."});
    EXPECT_FALSE(publisher.connected());
}

// Lost, back with a password file that refuses the client, gone again, and
// back as it was: each change of why the broker is not reached is said once,
// however often it is tried meanwhile.
TEST_F(MqttPublisherTest, EachChangeOfWhyTheBrokerIsNotReachedIsSaidOnce) {
    MosquittoProcess broker({.users = {{"brevanto", "sun"}}});
    MqttSettings settings = brokerAt(broker.port());
    settings.username = "brevanto";
    settings.password = "sun";
    publisher.configure(settings);
    publisher.publishState(reading(230));
    ASSERT_TRUE(waitFor([&] { return publisher.statesSent() == 1; }));

    broker.stop();
    ASSERT_TRUE(waitFor([&] { return saidSomething(2); }));
    {
        MosquittoProcess refusing({.port = broker.port(), .users = {{"brevanto", "rain"}}});
        ASSERT_TRUE(waitForReconnect([&] { return saidSomething(3); })) << refusing.log();
        const std::size_t refused = occurrences(refusing.log(), "not authorised");
        ASSERT_TRUE(waitForReconnect([&] {
            return occurrences(refusing.log(), "not authorised") >= refused + 2;
        })) << refusing.log();
        EXPECT_EQ(lines().size(), 3u);
    }
    ASSERT_TRUE(waitForReconnect([&] { return saidSomething(4); }));
    broker.start();
    ASSERT_TRUE(waitForReconnect([&] { return publisher.connected(); }));

    const std::string uri = "MQTT broker tcp://127.0.0.1:" + std::to_string(broker.port());
    const auto said = lines();
    ASSERT_EQ(said.size(), 5u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0], uri + " connected.");
    EXPECT_TRUE(said[1].starts_with(uri + " lost")) << said[1];
    EXPECT_EQ(said[2], uri + " not reached: not authorized.");
    EXPECT_EQ(said[3], uri + " not reached: no connection.");
    EXPECT_EQ(said[4], uri + " connected.");
}

TEST_F(MqttPublisherTest, ABrokerDownAtStartGetsOnlyTheLatestStateWhenItComes) {
    const int port = testing::unusedPort();
    publisher.configure(brokerAt(port));
    for (int volts = 1; volts <= 1000; ++volts) {
        publisher.publishState(reading(volts));
        publisher.publishEvent("connection", "Connection to /dev/ttyUSB0 lost: a long text.");
    }
    // Only the latest state and the last events wait, however many came.
    EXPECT_LE(publisher.heldBytes(), sizeof(PublishedState) + MqttPublisher::kHeldEvents * 100);
    ASSERT_TRUE(waitFor([&] { return saidSomething(1); }));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_TRUE(lines()[0].starts_with("MQTT broker tcp://127.0.0.1:" + std::to_string(port) +
                                       " not reached: "))
        << lines()[0];

    MosquittoProcess broker({.port = port});
    ASSERT_TRUE(waitForReconnect([&] { return publisher.connected(); }));
    MqttRecorder homeAssistant(broker.port());
    ASSERT_TRUE(waitFor([&] { return homeAssistant.last(kState).has_value(); }));
    const auto states = homeAssistant.on(kState);
    // Retained, or live if the recorder came first: once either way.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(json::parse(states[0].payload)["ac_voltage"], 1000);
    EXPECT_EQ(publisher.statesSent(), 1u);
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(publisher.heldBytes(), 0u);
}

TEST_F(MqttPublisherTest, ARestartedBrokerGetsEverythingAgainAndTheJournalOneLineEachWay) {
    MosquittoProcess broker;
    publisher.configure(brokerAt(broker.port()));
    publisher.publishState(reading(230));
    ASSERT_TRUE(waitFor([&] { return publisher.statesSent() == 1; }));

    broker.stop();
    ASSERT_TRUE(waitFor([&] { return saidSomething(2); }));
    publisher.publishState(reading(228.5));
    broker.start();
    MqttRecorder homeAssistant(broker.port());
    // The restarted broker kept nothing: what it holds now came again. What
    // the client had queued but not yet written when the broker went goes
    // out first on the new connection, so some configs may come twice; the
    // fresh announce follows it, and the latest state last.
    ASSERT_TRUE(waitForReconnect([&] {
        const auto state = homeAssistant.last(kState);
        return configTopicsOn(homeAssistant) == kConfigCount && state &&
               json::parse(state->payload)["ac_voltage"] == 228.5 && homeAssistant.last(kStatus);
    })) << "configs "
        << configTopicsOn(homeAssistant) << ", state " << homeAssistant.on(kState).size()
        << ", status " << homeAssistant.on(kStatus).size() << ", said "
        << ::testing::PrintToString(lines()) << "\n"
        << broker.log();
    EXPECT_EQ(homeAssistant.last(kStatus)->payload, "online");
    const std::string uri = "MQTT broker tcp://127.0.0.1:" + std::to_string(broker.port());
    ASSERT_TRUE(waitFor([&] { return saidSomething(3); }));
    const auto said = lines();
    ASSERT_EQ(said.size(), 3u);
    EXPECT_EQ(said[0], uri + " connected.");
    EXPECT_TRUE(said[1].starts_with(uri + " lost")) << said[1];
    EXPECT_EQ(said[2], uri + " connected.");
}

TEST_F(MqttPublisherTest, HomeAssistantComingOnlineGetsTheConfigsAgain) {
    MosquittoProcess broker;
    MqttRecorder homeAssistant(broker.port());
    publisher.configure(brokerAt(broker.port()));
    publisher.publishState(reading(230));
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(kSolarEnergyConfig).size() == 1; }));
    homeAssistant.publish("homeassistant/status", "online");
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(kSolarEnergyConfig).size() == 2; }));

    // Without discovery the configs are taken back, and there is no birth
    // to follow.
    MqttSettings plain = brokerAt(broker.port());
    plain.discovery = false;
    publisher.configure(plain);
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(kStatus).size() >= 3; }));
    homeAssistant.publish("homeassistant/status", "online");
    publisher.publishState(reading(229));
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(kState).size() == 3; }));
    const auto configs = homeAssistant.on(kSolarEnergyConfig);
    ASSERT_EQ(configs.size(), 3u);
    EXPECT_EQ(configs.back().payload, "");
}

// Home Assistant under another prefix hears its own birth topic.
TEST_F(MqttPublisherTest, HomeAssistantUnderAnotherPrefixIsAnsweredThere) {
    MosquittoProcess broker;
    MqttRecorder homeAssistant(broker.port());
    MqttSettings settings = brokerAt(broker.port());
    settings.discoveryPrefix = "home/ha";
    publisher.configure(settings);
    publisher.publishState(reading(230));
    const std::string config = "home/ha/sensor/92932004102453/solar_energy_today/config";
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(config).size() == 1; }));
    homeAssistant.publish("home/ha/status", "online");
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(config).size() == 2; }));
    EXPECT_EQ(configsOn(homeAssistant), 0u) << "none under the default prefix";
}

// Home Assistant shows the readings only while the link's status says
// "online", which goes after the state it vouches for.
TEST_F(MqttPublisherTest, TheLinksStatusGoesOutAfterTheStateItVouchesFor) {
    MosquittoProcess broker;
    MqttRecorder homeAssistant(broker.port());
    publisher.configure(brokerAt(broker.port()));
    publisher.publishState(reading(230));
    ASSERT_TRUE(waitFor([&] { return publisher.statesSent() == 1; }));
    publisher.publishState(reading(231));
    publisher.publishLinkStatus(true);
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(kLinkStatus).size() == 2; }));
    // First "offline", as nothing vouched for a state yet; "online" after it.
    const auto messages = homeAssistant.messages();
    std::vector<std::string> order;
    for (const auto& message : messages) {
        if (message.topic == kLinkStatus || message.topic == kState) {
            order.push_back(message.topic == kState ? "state" : message.payload);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"offline", "state", "state", "online"}));

    publisher.publishLinkStatus(false);
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(kLinkStatus).size() == 3; }));
    EXPECT_EQ(homeAssistant.last(kLinkStatus)->payload, "offline");
    // Home Assistant starting later is told the same: it is retained.
    MqttRecorder later(broker.port());
    ASSERT_TRUE(waitFor([&] { return later.last(kLinkStatus).has_value(); }));
    EXPECT_TRUE(later.last(kLinkStatus)->retained);
    EXPECT_EQ(later.last(kLinkStatus)->payload, "offline");
}

TEST_F(MqttPublisherTest, AStateThatBringsTheFirmwareAnnouncesTheDeviceAgain) {
    MosquittoProcess broker;
    MqttRecorder homeAssistant(broker.port());
    publisher.configure(brokerAt(broker.port()));
    publisher.publishState(reading(230));
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(kSolarEnergyConfig).size() == 1; }));
    const auto device = [&] {
        return json::parse(homeAssistant.last(kSolarEnergyConfig)->payload)["device"];
    };
    EXPECT_FALSE(device().contains("sw_version"));

    PublishedState withFirmware = reading(231);
    withFirmware.firmware = "00072.70";
    publisher.publishState(withFirmware);
    ASSERT_TRUE(waitFor([&] { return homeAssistant.on(kSolarEnergyConfig).size() == 2; }));
    EXPECT_EQ(device()["sw_version"], "00072.70");
    // The same firmware again changes nothing.
    withFirmware.readings[0] = 232;
    publisher.publishState(withFirmware);
    ASSERT_TRUE(waitFor([&] {
        const auto state = homeAssistant.last(kState);
        return state && json::parse(state->payload)["ac_voltage"] == 232;
    }));
    EXPECT_EQ(homeAssistant.on(kSolarEnergyConfig).size(), 2u);
}

// Everything a client that subscribes now is handed as retained: its own
// message, sent once it is subscribed, comes back after all of those.
std::vector<RecordedMessage> retainedOn(int port) {
    MqttRecorder newcomer(port);
    newcomer.publish("test/after-the-retained", "x");
    if (!waitUntil([&] { return newcomer.last("test/after-the-retained").has_value(); },
                   pauseBriefly)) {
        ADD_FAILURE() << "the newcomer's own message never came back";
    }
    std::vector<RecordedMessage> retained;
    for (RecordedMessage& message : newcomer.messages()) {
        if (message.retained) {
            retained.push_back(std::move(message));
        }
    }
    return retained;
}

// A retained config stays on the broker until an empty message takes it
// back, and Home Assistant keeps its entity as long: a config that is no
// longer wanted must not wait for a newcomer.
TEST(MqttPublisherConfigs, ThoseNoLongerWantedAreTakenBackFromTheBroker) {
    struct Case {
        const char* change;
        bool discovery;
        std::string prefix;
        std::string id;
    };
    const Case cases[] = {
        {"discovery off", false, "homeassistant", kId},
        {"another prefix", true, "home/ha", kId},
        {"another inverter", true, "homeassistant", "test"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        MosquittoProcess broker;
        MqttRecorder homeAssistant(broker.port());
        MqttPublisher publisher([](const std::string&) {}, "1.1.7.1");
        MqttSettings settings = brokerAt(broker.port());
        publisher.configure(settings);
        publisher.publishState(reading(230));
        ASSERT_TRUE(
            waitUntil([&] { return configsOn(homeAssistant) == kConfigCount; }, pauseBriefly));

        settings.discovery = c.discovery;
        settings.discoveryPrefix = c.prefix;
        publisher.configure(settings);
        PublishedState next = reading(231);
        next.inverterId = c.id;
        publisher.publishState(next);
        // The state goes after what its announce took back.
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto state = homeAssistant.last("brevanto/" + c.id + "/state");
                return state && json::parse(state->payload)["ac_voltage"] == 231;
            },
            pauseBriefly));

        // Only the configs now wanted are left: those under the prefix and
        // inverter now used, and none without discovery.
        std::size_t configs = 0;
        for (const RecordedMessage& message : retainedOn(broker.port())) {
            if (message.topic.ends_with("/config")) {
                ++configs;
                EXPECT_TRUE(message.topic.starts_with(c.prefix + "/") &&
                            message.topic.find("/" + c.id + "/") != std::string::npos)
                    << message.topic;
            }
        }
        EXPECT_EQ(configs, c.discovery ? kConfigCount : 0);
    }
}

// Discovery switched off in the file while the program was away: the next
// run finds the configs the last one left and takes back its own only.
TEST(MqttPublisherConfigs, ThoseAnEarlierRunLeftAreTakenBackWhenDiscoveryIsOff) {
    MosquittoProcess broker;
    MqttRecorder homeAssistant(broker.port());
    MqttSettings settings = brokerAt(broker.port());
    {
        MqttPublisher earlier([](const std::string&) {}, "1.1.7.1");
        earlier.configure(settings);
        earlier.publishState(reading(230));
        ASSERT_TRUE(
            waitUntil([&] { return configsOn(homeAssistant) == kConfigCount; }, pauseBriefly));
    }
    homeAssistant.publish("homeassistant/sensor/other/power/config",
                          R"({"unique_id":"another_program_power"})", true);

    settings.discovery = false;
    MqttPublisher next([](const std::string&) {}, "1.1.7.1");
    next.configure(settings);
    next.publishState(reading(231));
    const auto leftConfigs = [&] {
        std::vector<std::string> topics;
        for (const RecordedMessage& message : retainedOn(broker.port())) {
            if (message.topic.ends_with("/config")) {
                topics.push_back(message.topic);
            }
        }
        return topics;
    };
    ASSERT_TRUE(waitUntil([&] { return leftConfigs().size() == 1; }, pauseBriefly))
        << leftConfigs().size();
    EXPECT_EQ(leftConfigs(), std::vector<std::string>{"homeassistant/sensor/other/power/config"});
}

TEST_F(MqttPublisherTest, TlsReachesABrokerWhoseCertificateTheSystemTrusts) {
    testing::TempDir certificates;
    const testing::TlsCertificate certificate =
        testing::makeSelfSignedCertificate(certificates.path());
    MosquittoProcess broker({.tls = certificate});
    MqttRecorder homeAssistant(broker.port(),
                               {.trustedCertificate = certificate.certificate.string()});
    MqttSettings settings = brokerAt(broker.port());
    settings.host = "localhost";
    settings.tls = true;

    // Not trusted: refused, and said once.
    publisher.configure(settings);
    publisher.publishState(reading(230));
    ASSERT_TRUE(waitFor([&] { return saidSomething(1); }));
    const std::size_t tried = occurrences(broker.log(), "New connection from");
    ASSERT_TRUE(waitFor([&] {
        return occurrences(broker.log(), "New connection from") >= tried + 2;
    })) << broker.log();
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_FALSE(publisher.connected());

    // OpenSSL's own variable adds the certificate to what the system trusts.
    ::setenv("SSL_CERT_FILE", certificate.certificate.c_str(), 1);
    publisher.configure(std::nullopt);
    publisher.configure(settings);
    publisher.publishState(reading(231));
    const bool reached = waitFor([&] { return homeAssistant.last(kState).has_value(); });
    ::unsetenv("SSL_CERT_FILE");
    ASSERT_TRUE(reached) << broker.log();
    EXPECT_EQ(json::parse(homeAssistant.last(kState)->payload)["ac_voltage"], 231);
}

}  // namespace
}  // namespace brevanto
