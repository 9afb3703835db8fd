#include "publish/mqttsettings.h"

#include <algorithm>
#include <cctype>

#include "platform/numberformat.h"
#include "platform/texttrim.h"
#include "store/settingsintervals.h"

namespace brevanto {

namespace {

// A name or an address, nothing that would change the broker's URI: no
// scheme, path, user part, port or blank. "[::1]" is an IPv6 address.
bool isHostName(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        return std::all_of(host.begin() + 1, host.end() - 1, [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
    });
}

// A reading stands for this many measuring intervals, so that one late or
// failed cycle does not make it unavailable; the least is for the shortest
// intervals, whose cycles the line's exchanges themselves stretch.
constexpr int kIntervalsBeforeExpiry = 3;
constexpr std::chrono::seconds kShortestExpiry{30};

// The first levels of a topic: one or more levels without the wildcards,
// with no empty level and not a broker's own "$" topic.
bool isTopicBase(std::string_view topic) {
    if (topic.empty() || topic.front() == '/' || topic.back() == '/' || topic.front() == '$' ||
        topic.find("//") != std::string_view::npos) {
        return false;
    }
    return std::none_of(topic.begin(), topic.end(), [](char c) {
        return c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x20;
    });
}

std::chrono::seconds expiryFor(std::int32_t measTime) {
    const std::chrono::milliseconds interval{measuringIntervalMs(measTime).value_or(0)};
    return std::max(kShortestExpiry,
                    std::chrono::ceil<std::chrono::seconds>(interval * kIntervalsBeforeExpiry));
}

}  // namespace

std::string MqttSettings::serverUri() const {
    return (tls ? "ssl://" : "tcp://") + host + ":" + std::to_string(port);
}

MqttSettingsCheck checkMqttSettings(const TDati& settings) {
    if (!settings.mqttEnabled) {
        return {};
    }
    MqttSettings checked;
    checked.host = std::string(trimmed(settings.mqttHost));
    if (checked.host.empty()) {
        return {{}, "no broker is named"};
    }
    if (!isHostName(checked.host)) {
        return {{}, "the broker '" + settings.mqttHost + "' is not a host name"};
    }
    const std::optional<long long> port = parseInteger(settings.mqttPort);
    if (!port || *port < 1 || *port > 65535) {
        return {{}, "the port '" + settings.mqttPort + "' is not a number from 1 to 65535"};
    }
    checked.port = static_cast<int>(*port);
    checked.topic = std::string(trimmed(settings.mqttTopic));
    if (!isTopicBase(checked.topic)) {
        return {
            {},
            "the topic '" + settings.mqttTopic + "' is empty or holds '+', '#' or an empty level"};
    }
    checked.discovery = settings.mqttDiscovery;
    // Only a prefix that is used can be wrong.
    if (checked.discovery) {
        checked.discoveryPrefix = std::string(trimmed(settings.mqttDiscoveryPrefix));
        if (!isTopicBase(checked.discoveryPrefix)) {
            return {{},
                    "the discovery prefix '" + settings.mqttDiscoveryPrefix +
                        "' is empty or holds '+', '#' or an empty level"};
        }
    }
    checked.username = settings.mqttUsername;
    checked.password = settings.mqttPassword;
    checked.tls = settings.mqttTls;
    checked.expireAfter = expiryFor(settings.measTime);
    return {checked, {}};
}

}  // namespace brevanto
