// The [MQTT] settings as the publisher uses them, checked: a broker that is
// named, a port that is a port, a topic and a discovery prefix that are
// topics. A section the user got wrong leaves the publisher off and says
// what is wrong, in one line.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "publish/mqtttopics.h"
#include "store/tdati.h"

namespace brevanto {

struct MqttSettings {
    std::string host;
    int port = 1883;
    std::string username;
    std::string password;
    bool tls = false;
    std::string topic = "brevanto";
    bool discovery = true;
    std::string discoveryPrefix = kDefaultDiscoveryPrefix;
    // How long Home Assistant shows a reading that no newer one has followed:
    // a few measuring intervals ([Main] MeasTime), and never less than 30 s.
    std::chrono::seconds expireAfter{30};

    // "tcp://host:1883", or "ssl://..." with TLS: the broker, in Paho's words.
    std::string serverUri() const;
    bool operator==(const MqttSettings&) const = default;
};

struct MqttSettingsCheck {
    // Empty when publishing is off, or when the section cannot be used.
    std::optional<MqttSettings> settings;
    // Why the section cannot be used; empty when it can, or when it is off.
    std::string problem;
};

MqttSettingsCheck checkMqttSettings(const TDati& settings);

}  // namespace brevanto
