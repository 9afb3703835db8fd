// Where each message goes: the program's topics under the configured first
// level and the inverter's id, and Home Assistant's topics under its
// discovery prefix.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevanto {

inline constexpr const char* kDefaultDiscoveryPrefix = "homeassistant";

struct MqttTopics {
    std::string base;                                       // [MQTT] Topic
    std::string id;                                         // the inverter, as a topic level
    std::string discoveryPrefix = kDefaultDiscoveryPrefix;  // [MQTT] DiscoveryPrefix

    // "online" while the program is connected, "offline" as its last will.
    std::string status() const { return base + "/" + id + "/status"; }
    // "online" while the link runs and its readings come in, "offline" as
    // soon as it is lost: the readings' second condition of availability.
    std::string linkStatus() const { return base + "/" + id + "/link_status"; }
    std::string state() const { return base + "/" + id + "/state"; }
    std::string event() const { return base + "/" + id + "/event"; }
    // What the unit says of itself (its problems, settings, counters):
    // retained, sent when it changes.
    std::string inverter() const { return base + "/" + id + "/inverter"; }
    // Where a setting's new value comes from Home Assistant, while the
    // control is on: "<base>/<id>/control/output_source_priority/set".
    std::string controlCommand(std::string_view key) const {
        return controlRoot() + std::string(key) + std::string(kControlLeaf);
    }
    // Every setting's, as one subscription.
    std::string controlCommands() const { return controlCommand("+"); }
    // The setting a command topic names; nothing for another topic.
    std::optional<std::string> controlKeyOf(std::string_view topic) const {
        const std::string root = controlRoot();
        if (!topic.starts_with(root) || !topic.ends_with(kControlLeaf) ||
            topic.size() <= root.size() + kControlLeaf.size()) {
            return std::nullopt;
        }
        const std::string_view key =
            topic.substr(root.size(), topic.size() - root.size() - kControlLeaf.size());
        if (key.find('/') != std::string_view::npos) {
            return std::nullopt;
        }
        return std::string(key);
    }
    // component is "sensor", "binary_sensor", or a control's "select",
    // "number" or "switch".
    std::string discovery(std::string_view component, std::string_view key) const {
        return discoveryPrefix + "/" + std::string(component) + "/" + id + "/" + std::string(key) +
               "/config";
    }
    // Home Assistant says "online" here when it starts: the configs go again.
    std::string homeAssistantStatus() const { return discoveryPrefix + "/status"; }

private:
    static constexpr std::string_view kControlLeaf = "/set";
    std::string controlRoot() const { return base + "/" + id + "/control/"; }
};

}  // namespace brevanto
