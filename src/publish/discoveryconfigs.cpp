#include "publish/discoveryconfigs.h"

#include <cctype>
#include <span>

#include <nlohmann/json.hpp>

#include "acquisition/readingkeys.h"
#include "publish/invertermessage.h"
#include "publish/statewords.h"

namespace brevanto {

namespace {

using nlohmann::json;

// How Home Assistant shows each value: its name, unit and classes. A class
// left empty is one Home Assistant does not define for the value.
struct SensorLook {
    const char* name;
    const char* unit;
    const char* deviceClass;
    const char* stateClass;
};

constexpr std::array<SensorLook, kBasicVariableCount> kReadingLooks = {{
    {"AC voltage", "V", "voltage", "measurement"},
    {"AC frequency", "Hz", "frequency", "measurement"},
    {"PV input voltage", "V", "voltage", "measurement"},
    {"PV input current", "A", "current", "measurement"},
    {"Battery voltage", "V", "voltage", "measurement"},
    {"Battery capacity", "%", "battery", "measurement"},
    {"Charging current", "A", "current", "measurement"},
    {"Discharge current", "A", "current", "measurement"},
    {"Output frequency", "Hz", "frequency", "measurement"},
    {"Output voltage", "V", "voltage", "measurement"},
    {"Output apparent power", "VA", "apparent_power", "measurement"},
    {"Output active power", "W", "power", "measurement"},
    {"Load", "%", "", "measurement"},
    {"Heat sink temperature", "°C", "temperature", "measurement"},
    {"Bus voltage", "V", "voltage", "measurement"},
}};

// The day's energies start again at midnight, which total_increasing takes
// as a new cycle. Apparent energy is no energy to Home Assistant, which has
// no class for it: it keeps its own unit.
constexpr std::array<SensorLook, kComputedValueCount> kComputedLooks = {{
    {"Solar energy today", "kWh", "energy", "total_increasing"},
    {"Solar power", "W", "power", "measurement"},
    {"Line apparent energy today", "kVAh", "", "total_increasing"},
    {"Line energy today", "kWh", "energy", "total_increasing"},
    {"Solar energy total", "kWh", "energy", "total_increasing"},
    {"Line energy total", "kWh", "energy", "total_increasing"},
}};

constexpr SensorLook kChargerBatteryLook = {"Charger battery voltage", "V", "voltage",
                                            "measurement"};

// The second PV string, where the unit has one.
const std::array<std::pair<const char*, SensorLook>, 3> kSecondPvLooks = {{
    {kPv2VoltageKey, {"PV2 input voltage", "V", "voltage", "measurement"}},
    {kPv2CurrentKey, {"PV2 input current", "A", "current", "measurement"}},
    {kPv2PowerKey, {"PV2 input power", "W", "power", "measurement"}},
}};

// The unit's own counters, beside the program's energies.
SensorLook counterLook(const std::string& key) {
    if (key == "pv_energy_today") {
        return {"Unit PV energy today", "kWh", "energy", "total_increasing"};
    }
    if (key == "pv_energy_total") {
        return {"Unit PV energy total", "kWh", "energy", "total_increasing"};
    }
    if (key == "load_energy_today") {
        return {"Unit load energy today", "kWh", "energy", "total_increasing"};
    }
    return {"Unit load energy total", "kWh", "energy", "total_increasing"};
}

// A text whose words come from a fixed list.
struct TextSensor {
    const char* key;
    const char* name;
    std::span<const char* const> words;
};

const std::array<TextSensor, 3> kTextSensors = {{
    {kModeKey, "Mode", kModeWords},
    {kBatteryKey, "Battery state", kBatteryWords},
    {kLoadKey, "Load state", kLoadWords},
}};

// Home Assistant's entity ids hold lower-case letters, digits and single
// inner underscores.
std::string entityIdSlug(std::string_view text) {
    std::string slug;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte)) {
            slug += static_cast<char>(std::tolower(byte));
        } else if (!slug.empty() && slug.back() != '_') {
            slug += '_';
        }
    }
    while (!slug.empty() && slug.back() == '_') {
        slug.pop_back();
    }
    return slug;
}

json choices(std::span<const char* const> words) {
    json list = json::array();
    for (const char* word : words) {
        list.push_back(word);
    }
    return list;
}

json deviceOf(const MqttTopics& topics, const DiscoveryDetails& details) {
    const std::string& model = details.inverter.model;
    json device = {{"identifiers", json::array({"brevanto_" + topics.id})},
                   {"name", "Inverter " + topics.id},
                   {"model", model.empty() ? "PIP 4048MS" : model}};
    if (!details.firmware.empty()) {
        device["sw_version"] = details.firmware;
    }
    return device;
}

// What every entity says: its names, its device, the program behind it,
// and the program's own status as the first condition of its availability.
class EntityMaker {
public:
    EntityMaker(const MqttTopics& topics, const DiscoveryDetails& details)
        : m_topics(topics),
          m_details(details),
          m_device(deviceOf(topics, details)),
          m_origin({{"name", "Brevanto"}, {"sw_version", details.programVersion}}) {}

    json entity(std::string_view component, std::string_view key, std::string_view name) const {
        const std::string id = "brevanto_" + m_topics.id + "_" + std::string(key);
        return {{"name", name},
                {"unique_id", id},
                {"default_entity_id", std::string(component) + "." + entityIdSlug(id)},
                {"device", m_device},
                {"origin", m_origin},
                {"availability", json::array({{{"topic", m_topics.status()}}})},
                {"availability_mode", "all"}};
    }

    // A value of the state message: shown only while the link delivers, and
    // no longer than a few intervals after the last reading that came.
    json reading(std::string_view component, std::string_view key, std::string_view name) const {
        json config = entity(component, key, name);
        config["state_topic"] = m_topics.state();
        config["value_template"] = "{{ value_json." + std::string(key) + " }}";
        config["availability"].push_back({{"topic", m_topics.linkStatus()}});
        config["expire_after"] = m_details.expireAfter.count();
        return config;
    }

    TopicMessage sensor(std::string_view key, const SensorLook& look) const {
        json config = reading("sensor", key, look.name);
        config["unit_of_measurement"] = look.unit;
        if (*look.deviceClass != '\0') {
            config["device_class"] = look.deviceClass;
        }
        config["state_class"] = look.stateClass;
        return message("sensor", key, config);
    }

    TopicMessage text(const TextSensor& text) const {
        json config = reading("sensor", text.key, text.name);
        config["device_class"] = "enum";
        config["options"] = choices(text.words);
        return message("sensor", text.key, config);
    }

    TopicMessage line() const {
        json config = reading("binary_sensor", kLinePresentKey, "Line");
        config["device_class"] = "power";
        config["value_template"] =
            std::string("{{ 'ON' if value_json.") + kLinePresentKey + " else 'OFF' }}";
        return message("binary_sensor", kLinePresentKey, config);
    }

    // A problem the unit reports: on while its bit is, and known only while
    // the link delivers.
    TopicMessage problem(const InverterShape::Entity& problem) const {
        const std::string key = "problem_" + problem.key;
        json config = entity("binary_sensor", key, problem.name);
        config["state_topic"] = m_topics.inverter();
        config["value_template"] = std::string("{{ 'ON' if value_json.") + kWarningBitsKey + "." +
                                   problem.key + " else 'OFF' }}";
        config["device_class"] = "problem";
        config["availability"].push_back({{"topic", m_topics.linkStatus()}});
        return message("binary_sensor", key, config);
    }

    // The problems that are on, by name, or "None".
    TopicMessage problemText() const {
        json config = entity("sensor", kProblemTextKey, "Problems");
        config["state_topic"] = m_topics.inverter();
        config["value_template"] = std::string("{{ value_json.") + kProblemTextKey + " }}";
        config["availability"].push_back({{"topic", m_topics.linkStatus()}});
        return message("sensor", kProblemTextKey, config);
    }

    // A setting as the unit last said it: kept while the program runs.
    TopicMessage setting(const InverterShape::Entity& setting) const {
        const std::string key = "setting_" + setting.key;
        json config = entity("sensor", key, setting.name);
        config["state_topic"] = m_topics.inverter();
        config["value_template"] =
            std::string("{{ value_json.") + kSettingsKey + "." + setting.key + " }}";
        if (!setting.unit.empty()) {
            config["unit_of_measurement"] = setting.unit;
        }
        config["entity_category"] = "diagnostic";
        return message("sensor", key, config);
    }

    // One of the unit's own energy counters, in kWh.
    TopicMessage counter(const std::string& key, const SensorLook& look) const {
        const std::string id = "unit_" + key;
        json config = entity("sensor", id, look.name);
        config["state_topic"] = m_topics.inverter();
        config["value_template"] = std::string("{{ value_json.") + kCountersKey + "." + key + " }}";
        config["unit_of_measurement"] = look.unit;
        config["device_class"] = look.deviceClass;
        config["state_class"] = look.stateClass;
        return message("sensor", id, config);
    }

    // A setting Home Assistant may change. Its state is what the unit holds,
    // so a change the control refused or the unit did not take never shows
    // as made; and it can be asked only while the link delivers, as the
    // control needs.
    TopicMessage control(const ControlEntity& control) const {
        switch (control.kind) {
            case ControlEntity::Kind::Select:
                return select(control);
            case ControlEntity::Kind::Number:
                return number(control);
            case ControlEntity::Kind::Switch:
                return toggle(control);
        }
        return {};
    }

    // Whether the link delivers, which tells why the readings are away.
    TopicMessage link() const {
        json config = entity("sensor", kLinkKey, "Link");
        config["state_topic"] = m_topics.linkStatus();
        config["device_class"] = "enum";
        config["options"] = choices(kLinkStatusWords);
        config["entity_category"] = "diagnostic";
        return message("sensor", kLinkKey, config);
    }

private:
    json controlBase(std::string_view component, const ControlEntity& control) const {
        json config = entity(component, controlId(control), control.name);
        config["state_topic"] = m_topics.inverter();
        config["command_topic"] = m_topics.controlCommand(control.key);
        config["availability"].push_back({{"topic", m_topics.linkStatus()}});
        config["entity_category"] = "config";
        return config;
    }

    static std::string controlId(const ControlEntity& control) { return "control_" + control.key; }

    // A code by its words, a current as its option reads ("30 A").
    TopicMessage select(const ControlEntity& control) const {
        json config = controlBase("select", control);
        json options = json::array();
        for (const ControlEntity::Option& option : control.options) {
            options.push_back(option.words);
        }
        config["options"] = options;
        const bool current = control.setter == Setter::ChargingCurrent ||
                             control.setter == Setter::UtilityChargingCurrent;
        config["value_template"] =
            current ? std::string("{{ value_json.") + kSettingCodesKey + "." + control.key +
                          " | int }} A"
                    : std::string("{{ value_json.") + kSettingsKey + "." + control.key + " }}";
        return message("select", controlId(control), config);
    }

    // Volts in a box: the range's ends are far apart for a slider's tenths.
    // Back-to-battery's 0 is "battery full", so its box starts there; the
    // values between that and the range are refused when they come.
    TopicMessage number(const ControlEntity& control) const {
        json config = controlBase("number", control);
        config["value_template"] =
            std::string("{{ value_json.") + kSettingsKey + "." + control.key + " }}";
        config["min"] = control.zeroTaken ? 0.0 : control.low / 10.0;
        config["max"] = control.high / 10.0;
        config["step"] = 0.1;
        config["mode"] = "box";
        config["unit_of_measurement"] = "V";
        config["device_class"] = "voltage";
        return message("number", controlId(control), config);
    }

    // A flag: its code is "E" while it is enabled.
    TopicMessage toggle(const ControlEntity& control) const {
        json config = controlBase("switch", control);
        config["value_template"] = std::string("{{ 'ON' if value_json.") + kSettingCodesKey + "." +
                                   control.key + " == 'E' else 'OFF' }}";
        config["payload_on"] = "ON";
        config["payload_off"] = "OFF";
        return message("switch", controlId(control), config);
    }

    TopicMessage message(std::string_view component, std::string_view key,
                         const json& config) const {
        return {m_topics.discovery(component, key), config.dump()};
    }

    const MqttTopics& m_topics;
    const DiscoveryDetails& m_details;
    const json m_device;
    const json m_origin;
};

}  // namespace

std::vector<TopicMessage> discoveryConfigs(const MqttTopics& topics,
                                           const DiscoveryDetails& details) {
    const EntityMaker make(topics, details);
    std::vector<TopicMessage> configs;
    for (std::size_t i = 0; i < kReadingKeys.size(); ++i) {
        configs.push_back(make.sensor(kReadingKeys[i], kReadingLooks[i]));
    }
    configs.push_back(make.sensor(kChargerBatteryVoltageKey, kChargerBatteryLook));
    for (std::size_t i = 0; i < kComputedKeys.size(); ++i) {
        configs.push_back(make.sensor(kComputedKeys[i], kComputedLooks[i]));
    }
    for (const TextSensor& text : kTextSensors) {
        configs.push_back(make.text(text));
    }
    configs.push_back(make.link());
    configs.push_back(make.line());
    const InverterShape& inverter = details.inverter;
    if (inverter.secondPv) {
        for (const auto& [key, look] : kSecondPvLooks) {
            configs.push_back(make.sensor(key, look));
        }
    }
    if (!inverter.problems.empty()) {
        configs.push_back(make.problemText());
    }
    for (const InverterShape::Entity& problem : inverter.problems) {
        configs.push_back(make.problem(problem));
    }
    for (const InverterShape::Entity& setting : inverter.settings) {
        configs.push_back(make.setting(setting));
    }
    for (const std::string& key : inverter.counters) {
        configs.push_back(make.counter(key, counterLook(key)));
    }
    for (const ControlEntity& control : details.controls) {
        configs.push_back(make.control(control));
    }
    return configs;
}

InverterShape shapeOf(const InverterFacts& facts) {
    InverterShape shape;
    shape.model = facts.model;
    if (facts.warnings) {
        for (const InverterProblem& problem : facts.warnings->reported) {
            shape.problems.push_back({problem.key, problem.name});
        }
    }
    for (const InverterSetting& setting : facts.allSettings()) {
        const bool quantity = isQuantity(setting);
        shape.settings.push_back({setting.key, setting.label, quantity ? setting.unit : ""});
    }
    shape.secondPv = facts.secondPv.has_value();
    const InverterCounters& counters = facts.counters;
    const std::pair<const char*, bool> known[] = {
        {"pv_energy_today", counters.pvToday.has_value()},
        {"pv_energy_total", counters.pvTotal.has_value()},
        {"load_energy_today", counters.loadToday.has_value()},
        {"load_energy_total", counters.loadTotal.has_value()}};
    for (const auto& [key, answered] : known) {
        if (answered) {
            shape.counters.push_back(key);
        }
    }
    return shape;
}

std::vector<TopicMessage> discoveryConfigs(const MqttTopics& topics,
                                           std::string_view programVersion) {
    return discoveryConfigs(topics, DiscoveryDetails{std::string(programVersion)});
}

}  // namespace brevanto
