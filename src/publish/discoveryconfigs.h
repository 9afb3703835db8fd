// Home Assistant's discovery configs: the inverter as one device with an
// entity for each value of the state message and one for its link, each
// told where its state comes from and when it is available.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/inverterfacts.h"
#include "publish/controlentities.h"
#include "publish/mqtttopics.h"

namespace brevanto {

// What the unit has shown it knows, which decides its entities beyond the
// readings: a problem sensor for each bit its warning word carries, a
// diagnostic sensor for each setting, the second PV string, its counters.
struct InverterShape {
    struct Entity {
        std::string key;
        std::string name;
        std::string unit{};  // a setting's, when it is a quantity
        bool operator==(const Entity&) const = default;
    };
    std::string model;
    std::vector<Entity> problems;
    std::vector<Entity> settings;
    bool secondPv = false;
    std::vector<std::string> counters;  // the keys the unit answers

    bool operator==(const InverterShape&) const = default;
};

InverterShape shapeOf(const InverterFacts& facts);

struct TopicMessage {
    std::string topic;
    std::string payload;
};

// What the configs say beyond the topics.
struct DiscoveryDetails {
    // The program's, as the configs' origin.
    std::string programVersion;
    // The inverter's, as its device's software; empty: not said.
    std::string firmware{};
    // How long a reading is shown when no newer one has come.
    std::chrono::seconds expireAfter{30};
    InverterShape inverter{};
    // What Home Assistant may change: none unless the control is on.
    ControlEntities controls{};
};

// One retained config per sensor, one binary sensor for the line, and the
// link's status as a diagnostic sensor. A reading is available while the
// program is connected and the link delivers; the link's status while the
// program is connected. Each control is a select, number or switch whose
// state is the unit's own setting, as the inverter's message carries it,
// available while the link delivers.
std::vector<TopicMessage> discoveryConfigs(const MqttTopics& topics,
                                           const DiscoveryDetails& details);

// The configs as a program of that version gives them before it knows
// anything of the inverter, with the shortest expiry.
std::vector<TopicMessage> discoveryConfigs(const MqttTopics& topics,
                                           std::string_view programVersion);

}  // namespace brevanto
