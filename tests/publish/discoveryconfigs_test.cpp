// Home Assistant's discovery configs held against what Home Assistant
// accepts without a warning: the fields each entity may carry, the unit and
// state class each device class allows, entity ids it can take as they
// are, and templates that find their value in a real state message. And the
// words of the text sensors against every text the readings can show.
#include "publish/discoveryconfigs.h"

#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "acquisition/inverterreadings.h"
#include "publish/mqttpayloads.h"
#include "publish/statewords.h"

namespace brevanto {
namespace {

using nlohmann::json;
using Names = std::set<std::string>;

// The same topics the control tests use. The expected topic and entity id below follow from them.
const MqttTopics kTopics{"home/solar", "92932004102453", "ha"};

// Collects every discovery config, sensor and binary sensor alike, parsed and keyed by topic.
std::map<std::string, json> configsByTopic(const DiscoveryDetails& details) {
    std::map<std::string, json> configs;
    for (const TopicMessage& config : discoveryConfigs(kTopics, details)) {
        configs[config.topic] = json::parse(config.payload);
    }
    return configs;
}

// "<prefix>/<component>/<id>/<key>/config", the prefix of any depth.
std::string componentOf(const std::string& topic) {
    // Steps back three slashes from the end, past "config", the key and the id. For
    // "ha/sensor/929/ac_voltage/config", end comes to rest on the slash before "929" and start
    // just after "ha/", which gives "sensor".
    std::size_t end = topic.size();
    for (int level = 0; level < 3; ++level) {
        end = topic.rfind('/', end - 1);
    }
    const std::size_t start = topic.rfind('/', end - 1) + 1;
    return topic.substr(start, end - start);
}

// What Home Assistant's sensor takes for each device class: the units, and
// the state classes ("" for none). An enum has neither.
struct DeviceClassRule {
    // The units the device class allows, where "" stands for no unit_of_measurement.
    Names units;
    // The state classes the device class allows, where "" stands for no state_class.
    Names stateClasses;
};

// textOr returns "" for a missing field. The enum entry therefore passes only when both the unit
// and the state class are absent.
const std::map<std::string, DeviceClassRule> kSensorClasses = {
    {"voltage", {{"V", "mV", "µV", "kV", "MV"}, {"measurement"}}},
    {"current", {{"A", "mA"}, {"measurement"}}},
    {"frequency", {{"Hz", "kHz", "MHz", "GHz"}, {"measurement"}}},
    {"power", {{"W", "kW", "MW", "GW", "TW", "mW", "BTU/h"}, {"measurement"}}},
    {"apparent_power", {{"VA", "kVA", "mVA"}, {"measurement"}}},
    {"energy",
     {{"Wh", "kWh", "MWh", "GWh", "TWh", "mWh", "J", "kJ", "MJ", "GJ"},
      {"total", "total_increasing"}}},
    {"temperature", {{"°C", "°F", "K"}, {"measurement"}}},
    {"battery", {{"%"}, {"measurement"}}},
    {"enum", {{""}, {""}}},
};
// A binary sensor must carry one of these classes. An empty class is not among them.
const Names kBinarySensorClasses = {"power", "connectivity", "problem", "running"};
// A sensor without a device class must still carry one of these state classes.
const Names kStateClasses = {"measurement", "total", "total_increasing"};

// These are the fields every entity may carry, whether it is a sensor or a binary sensor.
const Names kEntityFields = {
    "name",           "unique_id",    "default_entity_id", "device",
    "origin",         "availability", "availability_mode", "state_topic",
    "value_template", "expire_after", "device_class",      "entity_category"};
const Names kSensorFields = {"unit_of_measurement", "state_class", "options"};
const Names kDeviceFields = {"identifiers", "name",       "model",         "manufacturer",
                             "sw_version",  "hw_version", "serial_number", "configuration_url"};
// The origin names the program, its version and a support link, and nothing else.
const Names kOriginFields = {"name", "sw_version", "support_url"};

// Turns an absent field into "" so that absence can be checked with the same set lookups.
// get<std::string> throws if the field is present but not a string.
std::string textOr(const json& config, const char* field) {
    return config.contains(field) ? config[field].get<std::string>() : "";
}

// Collects the top-level keys of a JSON object, ignoring their values.
Names fieldsOf(const json& object) {
    Names fields;
    for (const auto& [field, value] : object.items()) {
        fields.insert(field);
    }
    return fields;
}

// Returns the fields that are not allowed. An empty set means every field passed.
Names notIn(const Names& fields, const Names& allowed) {
    Names unknown;
    for (const std::string& field : fields) {
        if (!allowed.contains(field)) {
            unknown.insert(field);
        }
    }
    return unknown;
}

// A state message as a good reading makes it, every value present.
json sunnyStateMessage() {
    InverterReadings readings;
    // Fills indices 1 through kBasicVariableCount with a value, so that every basic variable a
    // template can name appears in the message.
    for (int number = 1; number <= kBasicVariableCount; ++number) {
        readings.basic[static_cast<std::size_t>(number)] = "12.5";
    }
    readings.SccBatteryVoltage = "52.20";
    // A battery state with an energy source, so that the state's own keys are present too.
    readings.state = {"Battery", "Source:Battery", "Discharging", "", 0};
    readings.MeasTime = LocalDateTime{{2026, 12, 13}, {21, 40, 7}};
    return json::parse(
        stateMessage(publishedState(makeReading(readings, LinkPhase::Running), "x")));
}

TEST(DiscoveryConfigs, CarryOnlyFieldsHomeAssistantAcceptsInCombinationsItAccepts) {
    const auto configs = configsByTopic({"1.1.7.1", "", std::chrono::seconds(30)});
    // Without a shape or entities, only the reading configs come: 27 of them, with no controls.
    ASSERT_EQ(configs.size(), 27u);
    for (const auto& [topic, config] : configs) {
        const std::string component = componentOf(topic);
        // Starts from the fields every entity may carry. Sensors add their own below.
        Names allowed = kEntityFields;
        if (component == "sensor") {
            allowed.insert(kSensorFields.begin(), kSensorFields.end());
        } else {
            // Any component other than sensor or binary_sensor stops the test here.
            ASSERT_EQ(component, "binary_sensor") << topic;
        }
        EXPECT_EQ(notIn(fieldsOf(config), allowed), Names{}) << topic;
        EXPECT_EQ(notIn(fieldsOf(config["device"]), kDeviceFields), Names{}) << topic;
        EXPECT_EQ(notIn(fieldsOf(config["origin"]), kOriginFields), Names{}) << topic;
        EXPECT_EQ(config["origin"]["name"], "Brevanto") << topic;
        EXPECT_EQ(config["origin"]["sw_version"], "1.1.7.1") << topic;

        const std::string deviceClass = textOr(config, "device_class");
        if (component == "binary_sensor") {
            EXPECT_TRUE(kBinarySensorClasses.contains(deviceClass)) << topic;
            continue;
        }
        const std::string unit = textOr(config, "unit_of_measurement");
        const std::string stateClass = textOr(config, "state_class");
        // A sensor without a device class must carry a state class, because "" is not in
        // kStateClasses.
        if (deviceClass.empty()) {
            EXPECT_TRUE(kStateClasses.contains(stateClass)) << topic;
            continue;
        }
        // An unknown device class stops the test before at() would throw.
        ASSERT_TRUE(kSensorClasses.contains(deviceClass)) << topic << ": " << deviceClass;
        const DeviceClassRule& rule = kSensorClasses.at(deviceClass);
        EXPECT_TRUE(rule.units.contains(unit)) << topic << ": " << deviceClass << " in " << unit;
        EXPECT_TRUE(rule.stateClasses.contains(stateClass))
            << topic << ": " << deviceClass << " as " << stateClass;
        // Options must appear exactly when the class is enum, and an enum must list at least one.
        EXPECT_EQ(config.contains("options"), deviceClass == "enum") << topic;
        if (deviceClass == "enum") {
            EXPECT_FALSE(config["options"].empty()) << topic;
        }
    }
}

TEST(DiscoveryConfigs, NameEachEntityByAUniqueIdHomeAssistantTakesAsItIs) {
    const std::regex entityId("(sensor|binary_sensor)\\.[a-z0-9]+(_[a-z0-9]+)*");
    // An id with capitals and a hyphen under a one-level prefix. Its entity ids must still match
    // the lowercase pattern.
    const MqttTopics oddId{"home", "PIP-48_x", "homeassistant"};
    Names seen;
    Names uniqueIds;
    for (const MqttTopics& topics : {kTopics, oddId}) {
        for (const TopicMessage& message : discoveryConfigs(topics, "1.1.7.1")) {
            const json config = json::parse(message.payload);
            // The config must use default_entity_id instead of object_id.
            EXPECT_FALSE(config.contains("object_id")) << message.topic;
            ASSERT_TRUE(config.contains("default_entity_id")) << message.topic;
            const std::string id = config["default_entity_id"];
            EXPECT_TRUE(std::regex_match(id, entityId)) << id;
            EXPECT_TRUE(id.starts_with(componentOf(message.topic) + ".")) << id;
            // Both units share one seen set, so ids must differ across units as well as within
            // one.
            EXPECT_TRUE(seen.insert(id).second) << id << " twice";
            EXPECT_TRUE(uniqueIds.insert(config["unique_id"]).second) << config["unique_id"];
        }
    }
    // The first config is the AC voltage sensor. For example, its entity id is the component,
    // "brevanto_", the id and the key.
    const json voltage = json::parse(discoveryConfigs(kTopics, "1")[0].payload);
    EXPECT_EQ(voltage["default_entity_id"], "sensor.brevanto_92932004102453_ac_voltage");
    EXPECT_EQ(voltage["unique_id"], "brevanto_92932004102453_ac_voltage");
}

// Each reading is live only while the program is connected and the link
// delivers, and no longer than its expiry after the last one; the link's
// own status needs the program alone.
TEST(DiscoveryConfigs, AReadingIsAvailableWhileTheProgramAndTheLinkAreBothOnline) {
    // A 180 s expiry, which must reappear in every reading's expire_after.
    const auto configs = configsByTopic({"1.1.7.1", "", std::chrono::seconds(180)});
    const json program = {{"topic", "home/solar/92932004102453/status"}};
    const json link = {{"topic", "home/solar/92932004102453/link_status"}};
    const std::string linkConfig = "ha/sensor/92932004102453/link/config";
    const json message = sunnyStateMessage();
    // Captures the first key after value_json. Only that top-level key is checked against the
    // message.
    const std::regex valueKey("value_json\\.([a-z_]+)");
    for (const auto& [topic, config] : configs) {
        // Under "all", an entity counts as available only while every listed topic says it is
        // online.
        EXPECT_EQ(config["availability_mode"], "all") << topic;
        // The link sensor reads link_status itself, so it depends on the program alone and has no
        // expiry.
        if (topic == linkConfig) {
            EXPECT_EQ(config["availability"], json::array({program}));
            EXPECT_EQ(config["state_topic"], link["topic"]);
            EXPECT_FALSE(config.contains("expire_after"));
            continue;
        }
        // Every other reading needs both the program and the link, in that order.
        EXPECT_EQ(config["availability"], json::array({program, link})) << topic;
        EXPECT_EQ(config["state_topic"], "home/solar/92932004102453/state") << topic;
        EXPECT_EQ(config["expire_after"], 180) << topic;
        const std::string valueTemplate = config["value_template"];
        std::smatch key;
        ASSERT_TRUE(std::regex_search(valueTemplate, key, valueKey)) << valueTemplate;
        // The template's top-level key must be present in a state message from a good reading.
        EXPECT_TRUE(message.contains(key[1].str())) << key[1] << " is not in " << message;
    }
    const json& linkStatus = configs.at(linkConfig);
    EXPECT_EQ(linkStatus["entity_category"], "diagnostic");
    // The link status is a diagnostic enum with exactly two options.
    EXPECT_EQ(linkStatus["options"], json::array({"online", "offline"}));
}

TEST(DiscoveryConfigs, TheDeviceShowsTheFirmwareOnlyOnceItIsKnown) {
    // An empty firmware leaves sw_version out of the device. A known firmware appears verbatim.
    for (const auto& [firmware, shown] : {std::pair{"", false}, std::pair{"00072.70", true}}) {
        for (const auto& [topic, config] : configsByTopic({"1.1.7.1", firmware})) {
            EXPECT_EQ(config["device"].contains("sw_version"), shown) << topic;
            if (shown) {
                EXPECT_EQ(config["device"]["sw_version"], firmware) << topic;
            }
        }
    }
}

// Home Assistant refuses a text that its enum's options do not hold: every
// text a reading can carry must be one of them.
TEST(StateWords, HoldEveryTextTheReadingsCanShow) {
    Names modes;
    Names batteries;
    Names loads;
    const auto note = [&](const OperatingState& state) {
        modes.insert(publishedMode(state.InverterMode));
        batteries.insert(state.BatteryState);
        loads.insert(state.EnergySource);
    };
    // Every byte value is fed through modeName, so that mode words from unknown letters are
    // collected too.
    for (int letter = 0; letter < 256; ++letter) {
        modes.insert(publishedMode(modeName(static_cast<char>(letter))));
    }
    // PV and charging current: none, only one, or both.
    const std::pair<double, double> kCurrents[] = {{0, 0}, {4, 0}, {0, 4}, {4, 2}};
    // The three low bits of flags give each status bit 0 or 1, which makes eight combinations.
    for (int flags = 0; flags < 8; ++flags) {
        for (const double discharge : {0.0, 3.0}) {
            // Each of these mode letters is applied after every start.
            for (const char letter : std::string("LBPSFHDCEYX")) {
                for (const auto& [pv, charge] : kCurrents) {
                    OperatingState state;
                    startStatus(state, {flags & 1, (flags >> 1) & 1, (flags >> 2) & 1}, discharge);
                    note(state);  // the status reply failed
                    applyModeLetter(state, letter, pv, charge);
                    note(state);
                }
            }
        }
    }
    InverterReadings testMode;
    // A reading taken in test mode, which can show a state of its own.
    ReadStatus(testMode, {}, true);
    note(testMode.state);

    // Turns a word table into a set for the notIn comparison.
    const auto listed = [](std::span<const char* const> words) {
        return Names(words.begin(), words.end());
    };
    // Each set of texts that were seen must lie within its word list. An empty difference means
    // Home Assistant accepts them all.
    EXPECT_EQ(notIn(modes, listed(kModeWords)), Names{});
    EXPECT_EQ(notIn(batteries, listed(kBatteryWords)), Names{});
    EXPECT_EQ(notIn(loads, listed(kLoadWords)), Names{});
}

}  // namespace
}  // namespace brevanto
