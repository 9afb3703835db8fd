// The [MQTT] section as the publisher takes it: what is off, what is wrong
// and why, and what is used as typed.
#include "publish/mqttsettings.h"

#include <gtest/gtest.h>

namespace brevanto {
namespace {

// Builds a settings record with MQTT on, discovery on under the "homeassistant" prefix, and the
// given host, port and topic, so each case changes only the field it is about; with its defaults
// the record passes the check, which the expiry test relies on when it dereferences the settings.
TDati mqttOn(std::string host, std::string port = "1883", std::string topic = "brevanto") {
    TDati settings;
    settings.mqttEnabled = true;
    settings.mqttHost = std::move(host);
    settings.mqttPort = std::move(port);
    settings.mqttTopic = std::move(topic);
    settings.mqttDiscovery = true;
    settings.mqttDiscoveryPrefix = "homeassistant";
    return settings;
}

// Keeps a valid broker, port and topic so the discovery prefix is the only value left to be
// refused.
TDati withPrefix(std::string prefix) {
    TDati settings = mqttOn("broker");
    settings.mqttDiscoveryPrefix = std::move(prefix);
    return settings;
}

TEST(MqttSettingsCheck, OffIsNeitherUsedNorAProblem) {
    // An empty host would be refused if MQTT were on; switched off, the check must give neither
    // settings nor a problem, so a disabled section is never reported as an error.
    TDati settings = mqttOn("");
    settings.mqttEnabled = false;
    const MqttSettingsCheck check = checkMqttSettings(settings);
    EXPECT_FALSE(check.settings);
    EXPECT_EQ(check.problem, "");
}

TEST(MqttSettingsCheck, BadValuesAreRefusedWithTheirReason) {
    struct Case {
        TDati settings;
        std::string problem;
    };
    // Each entry pairs one bad field with the exact text expected, quoting the value as typed: a
    // host of two blanks still counts as no broker, '0' and '65536' show both port bounds are
    // refused, and '$SYS' is refused under the same topic message though the text names no '$'.
    const Case cases[] = {
        {mqttOn(""), "no broker is named"},
        {mqttOn("  "), "no broker is named"},
        {mqttOn("tcp://broker"), "the broker 'tcp://broker' is not a host name"},
        {mqttOn("broker:1883"), "the broker 'broker:1883' is not a host name"},
        {mqttOn("user@broker"), "the broker 'user@broker' is not a host name"},
        {mqttOn("broker", ""), "the port '' is not a number from 1 to 65535"},
        {mqttOn("broker", "0"), "the port '0' is not a number from 1 to 65535"},
        {mqttOn("broker", "65536"), "the port '65536' is not a number from 1 to 65535"},
        {mqttOn("broker", "18a3"), "the port '18a3' is not a number from 1 to 65535"},
        {mqttOn("broker", "1883", ""), "the topic '' is empty or holds '+', '#' or an empty level"},
        {mqttOn("broker", "1883", "home/+/solar"),
         "the topic 'home/+/solar' is empty or holds '+', '#' or an empty level"},
        {mqttOn("broker", "1883", "solar/#"),
         "the topic 'solar/#' is empty or holds '+', '#' or an empty level"},
        {mqttOn("broker", "1883", "home//solar"),
         "the topic 'home//solar' is empty or holds '+', '#' or an empty level"},
        {mqttOn("broker", "1883", "/solar"),
         "the topic '/solar' is empty or holds '+', '#' or an empty level"},
        {mqttOn("broker", "1883", "$SYS"),
         "the topic '$SYS' is empty or holds '+', '#' or an empty level"},
        {withPrefix(""), "the discovery prefix '' is empty or holds '+', '#' or an empty level"},
        {withPrefix("ha/#"),
         "the discovery prefix 'ha/#' is empty or holds '+', '#' or an empty level"},
        {withPrefix("home//ha"),
         "the discovery prefix 'home//ha' is empty or holds '+', '#' or an empty level"},
    };
    // The expected problem is streamed into the failure output so a case that was wrongly accepted
    // still says which one it was.
    for (const Case& c : cases) {
        const MqttSettingsCheck check = checkMqttSettings(c.settings);
        EXPECT_FALSE(check.settings) << c.problem;
        EXPECT_EQ(check.problem, c.problem);
    }
}

TEST(MqttSettingsCheck, GoodValuesAreUsedTrimmedAndNameTheBrokersUri) {
    // Host, port and topic are padded with blanks to show they are trimmed, while the password set
    // below keeps its blanks as typed.
    TDati settings = mqttOn(" broker.lan ", " 8883 ", " home/solar ");
    settings.mqttUsername = "ha";
    settings.mqttPassword = " secret ";
    settings.mqttTls = true;
    const MqttSettingsCheck check = checkMqttSettings(settings);
    ASSERT_TRUE(check.settings) << check.problem;
    EXPECT_EQ(check.problem, "");
    EXPECT_EQ(check.settings->serverUri(), "ssl://broker.lan:8883");
    EXPECT_EQ(check.settings->topic, "home/solar");
    EXPECT_EQ(check.settings->password, " secret ");
    EXPECT_TRUE(check.settings->discovery);

    EXPECT_EQ(checkMqttSettings(mqttOn("[::1]")).settings->serverUri(), "tcp://[::1]:1883");
    EXPECT_EQ(checkMqttSettings(withPrefix(" home/ha ")).settings->discoveryPrefix, "home/ha");
    EXPECT_EQ(checkMqttSettings(mqttOn("192.168.1.20", "1")).settings->serverUri(),
              "tcp://192.168.1.20:1");
}

}  // namespace
}  // namespace brevanto

namespace brevanto {
namespace {

// A prefix that is not used cannot stop the publishing.
TEST(MqttSettingsCheck, TheDiscoveryPrefixIsCheckedOnlyWhenDiscoveryIsOn) {
    // "ha/+" holds a wildcard and would be refused with discovery on; with discovery off the
    // settings must still come back.
    TDati settings = withPrefix("ha/+");
    settings.mqttDiscovery = false;
    const MqttSettingsCheck check = checkMqttSettings(settings);
    ASSERT_TRUE(check.settings) << check.problem;
    EXPECT_FALSE(check.settings->discovery);
}

// Home Assistant shows a reading for a few measuring intervals after the
// last one came, and never less than 30 s.
TEST(MqttSettingsCheck, AReadingExpiresAfterThreeMeasuringIntervalsOrHalfAMinute) {
    // Each pair is a measuring-interval index and the expected expiry: index 0 means 1 s, so three
    // intervals give 3 s and the 30 s floor wins; -1 has no known interval and also gets 30 s;
    // index 5 is one minute, giving 3 × 60 = 180 s; index 7 expects three hours.
    const std::pair<std::int32_t, std::chrono::seconds> cases[] = {
        {0, std::chrono::seconds(30)},   // 1 s
        {-1, std::chrono::seconds(30)},  // none known
        {5, std::chrono::seconds(180)},  // 1 min
        {7, std::chrono::seconds(3 * 3600)},
    };
    // Only measTime varies; dereferencing settings relies on mqttOn("broker") passing the check.
    for (const auto& [measTime, expiry] : cases) {
        TDati settings = mqttOn("broker");
        settings.measTime = measTime;
        EXPECT_EQ(checkMqttSettings(settings).settings->expireAfter, expiry) << measTime;
    }
}

}  // namespace
}  // namespace brevanto
