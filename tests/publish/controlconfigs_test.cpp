// Home Assistant's control entities: which the unit's facts give, what each
// config says (options, range, topics), that each state template finds the
// unit's own setting in a real inverter message and shows it as one of the
// entity's values, and when they are offered.
#include <map>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/queuedinvoker.h"
#include "publish/controlentities.h"
#include "publish/discoveryconfigs.h"
#include "publish/invertermessage.h"
#include "publish/mqttcontrol.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using nlohmann::json;
using Names = std::set<std::string>;

// Holds the state root, the unit's id and the discovery prefix. Every expected topic below follows
// from them: "home/solar/<id>/..." for state and commands, and
// "ha/<component>/<id>/control_<key>/config" for the configs.
const MqttTopics kTopics{"home/solar", "92932004102453", "ha"};

// A PIP 4048MS: 48 V battery, 25 fields; AC charging 30 A, charging 60 A,
// output SBU, charger only solar, re-discharge "battery full".
constexpr const char* kRatings =
    "230.0 21.7 230.0 50.0 21.7 5000 4000 48.0 46.0 42.0 56.4 54.0 0 30 060 1 2 3 1 01 0 0 00.0 "
    "0 1";
// A larger unit: 28 fields, a 24 V battery.
constexpr const char* kLargeRatings =
    "230.0 21.7 230.0 50.0 21.7 5000 4000 24.0 23.0 21.0 28.2 27.0 0 30 060 1 2 1 1 01 0 0 26.0 "
    "0 1 0 1 120";

// Gives every kind of control something to derive from: ratings decoded from a ratings reply, a
// flag reply naming nine flags, and the unit's own list of charging currents. Without an argument
// it uses the 48 V unit.
InverterFacts unitFacts(const char* ratings = kRatings) {
    InverterFacts facts;
    facts.ratings = decodeRatings(ratings);
    facts.flags = decodeFlags("EakDbjuvxyz");
    // The max_charging_current select offers exactly these values, shown as "10 A" through "60 A".
    facts.chargingCurrents = {10, 20, 30, 40, 50, 60};
    return facts;
}

// Runs the real discovery builder over the unit's shape and its control entities. It keeps only
// the control configs, parsed and keyed by topic, so that a test can look each one up through
// configTopic.
std::map<std::string, json> controlConfigs(const InverterFacts& facts) {
    std::map<std::string, json> configs;
    // Holds the program's version, an unknown unit firmware and a 30 s expiry. The shape and the
    // entities come from the same facts, so the configs describe exactly the entities the facts
    // give.
    const DiscoveryDetails details{"1.1.7.1", "", std::chrono::seconds(30), shapeOf(facts),
                                   controlEntities(facts)};
    for (const TopicMessage& config : discoveryConfigs(kTopics, details)) {
        // Only control configs have "/control_" in their topic. Without this filter the sensor
        // configs would also land in the map and break the count of 18.
        if (config.topic.find("/control_") != std::string::npos) {
            configs[config.topic] = json::parse(config.payload);
        }
    }
    return configs;
}

// For example, ("select", "output_source_priority") gives
// "ha/select/92932004102453/control_output_source_priority/config".
std::string configTopic(const std::string& component, const std::string& key) {
    return "ha/" + component + "/92932004102453/control_" + key + "/config";
}

// The three template shapes the configs use, rendered as Home Assistant's
// Jinja would against `message`; anything else is not rendered.
std::optional<std::string> rendered(const std::string& valueTemplate, const json& message) {
    // Filled by whichever pattern matches. The field lambda reads its two groups, so it may run
    // only after a successful regex_match.
    std::smatch match;
    // The plain form yields the raw value: strings without quotes, and anything else as JSON
    // prints it.
    static const std::regex plain(R"(\{\{ value_json\.(\w+)\.(\w+) \}\})");
    // The amperes form renders the stored text as an integer followed by " A", so that it compares
    // equal to a select option.
    static const std::regex amperes(R"(\{\{ value_json\.(\w+)\.(\w+) \| int \}\} A)");
    // The flag form renders "ON" for the string "E" and "OFF" for any other value.
    static const std::regex flag(R"(\{\{ 'ON' if value_json\.(\w+)\.(\w+) == 'E' else 'OFF' \}\})");
    // The contains checks come before indexing, because indexing a const nlohmann::json with an
    // absent key is undefined. A missing group or key gives nullptr, and every form turns that
    // into nullopt.
    const auto field = [&]() -> const json* {
        const std::string group = match[1];
        const std::string key = match[2];
        if (!message.contains(group) || !message[group].contains(key)) {
            return nullptr;
        }
        return &message[group][key];
    };
    if (std::regex_match(valueTemplate, match, plain)) {
        const json* value = field();
        // A double such as 0.0 is dumped as "0.0", which is the text the redischarge check below
        // expects.
        return value == nullptr     ? std::nullopt
               : value->is_string() ? std::optional(value->get<std::string>())
                                    : std::optional(value->dump());
    }
    if (std::regex_match(valueTemplate, match, amperes)) {
        const json* value = field();
        // stoi drops leading zeros, so a stored "030" renders as "30 A". get<std::string> throws
        // if the value is not a string, and stoi throws if the text is not numeric.
        return value != nullptr
                   ? std::optional(std::to_string(std::stoi(value->get<std::string>())) + " A")
                   : std::nullopt;
    }
    if (std::regex_match(valueTemplate, match, flag)) {
        const json* value = field();
        // Compares the JSON value with the string "E". A number or any other letter renders "OFF".
        return value != nullptr ? std::optional(*value == "E" ? "ON" : "OFF") : std::nullopt;
    }
    // A template in any other shape renders nothing, so the tests that assert a state fail for it.
    return std::nullopt;
}

TEST(ControlConfigs, OfferOnlyTheValuesTheUnitTakesUnderTheProgramsTopics) {
    // The default facts give the 48 V unit with 25 fields.
    const auto configs = controlConfigs(unitFacts());
    // The 28-field unit with a 24 V battery gives a different charger list and different voltage
    // ranges.
    const auto large = controlConfigs(unitFacts(kLargeRatings));
    // Each case names one config in one of the two config sets, together with the fields it must
    // hold. Fields that are not listed are checked only through the common expectations after the
    // inner loop.
    struct Case {
        const std::map<std::string, json>* configs;
        std::string component;
        std::string key;
        json expected;  // the fields checked, with their values
    };
    const Case cases[] = {
        {&configs,
         "select",
         "output_source_priority",
         {{"name", "Output source priority"},
          {"options", {"Utility first", "Solar first", "SBU"}}}},
        {&configs,
         "select",
         "charger_source_priority",
         {{"options", {"Utility first", "Solar first", "Solar and utility", "Only solar"}}}},
        // Larger units have no "utility first" for the charger.
        {&large,
         "select",
         "charger_source_priority",
         {{"options", {"Solar first", "Solar and utility", "Only solar"}}}},
        {&configs,
         "select",
         "max_charging_current",
         {{"name", "Maximum charging current"},
          {"options", {"10 A", "20 A", "30 A", "40 A", "50 A", "60 A"}}}},
        // The unit gave no list: its class's currents.
        {&configs,
         "select",
         "max_ac_charging_current",
         {{"options", {"2 A", "10 A", "20 A", "30 A"}}}},
        {&configs,
         "number",
         "battery_recharge_voltage",
         {{"name", "Back to grid voltage"},
          {"min", 44.0},
          {"max", 51.0},
          {"step", 0.1},
          {"mode", "box"},
          {"unit_of_measurement", "V"}}},
        // "Battery full" is 0.
        {&configs, "number", "battery_redischarge_voltage", {{"min", 0.0}, {"max", 58.0}}},
        {&large, "number", "battery_under_voltage", {{"min", 20.0}, {"max", 24.0}}},
        {&configs, "number", "battery_float_charging_voltage", {{"min", 48.0}, {"max", 58.4}}},
        {&configs,
         "switch",
         "flag_buzzer",
         {{"name", "Buzzer"}, {"payload_on", "ON"}, {"payload_off", "OFF"}}},
    };
    // Whichever unit a case uses, its config must carry the same topics, ids, category,
    // availability and device as every other control of the program's one device.
    for (const Case& c : cases) {
        const std::string topic = configTopic(c.component, c.key);
        // The ASSERT stops the case before at() would throw on a missing topic.
        ASSERT_TRUE(c.configs->contains(topic)) << topic;
        const json& config = c.configs->at(topic);
        // items() walks the keys of the expected object, so only the listed fields are compared.
        for (const auto& [field, value] : c.expected.items()) {
            EXPECT_EQ(config[field], value) << topic << " " << field;
        }
        // Each control gets its own command topic under the state root, ending in "/set".
        EXPECT_EQ(config["command_topic"], "home/solar/92932004102453/control/" + c.key + "/set");
        // Every control reads its state from the one inverter message. Its value_template picks
        // its own setting out of that message.
        EXPECT_EQ(config["state_topic"], "home/solar/92932004102453/inverter");
        EXPECT_EQ(config["unique_id"], "brevanto_92932004102453_control_" + c.key);
        EXPECT_EQ(config["default_entity_id"],
                  c.component + ".brevanto_92932004102453_control_" + c.key);
        EXPECT_EQ(config["entity_category"], "config");
        // The comparison is exact json equality, so both topics must be present, in this order.
        EXPECT_EQ(config["availability"],
                  json::array({{{"topic", "home/solar/92932004102453/status"}},
                               {{"topic", "home/solar/92932004102453/link_status"}}}));
        EXPECT_EQ(config["device"]["identifiers"], json::array({"brevanto_92932004102453"}));
    }
    // Four selects, five numbers, a switch for each of the nine flags.
    EXPECT_EQ(configs.size(), 18u);
}

// The state is the unit's own setting, as the inverter's message has it:
// each template finds it and shows a value the entity takes.
TEST(ControlConfigs, ShowTheUnitsSettingAsOneOfTheEntitysValues) {
    // Both units are checked, each against the inverter message built from its own facts. A
    // template must therefore find its key in whatever message that unit yields.
    for (const char* ratings : {kRatings, kLargeRatings}) {
        const InverterFacts facts = unitFacts(ratings);
        const json message = json::parse(inverterMessage(facts));
        for (const auto& [topic, config] : controlConfigs(facts)) {
            const std::optional<std::string> state = rendered(config["value_template"], message);
            // This fails for a template shape that rendered does not know, or for a key that is
            // absent from the message.
            ASSERT_TRUE(state) << topic << ": " << config["value_template"];
            // Selects carry options and numbers carry min and max, while switches carry neither.
            // That is how the branches tell the components apart.
            if (config.contains("options")) {
                EXPECT_NE(std::find(config["options"].begin(), config["options"].end(), *state),
                          config["options"].end())
                    << topic << ": " << *state;
            } else if (config.contains("min")) {
                // A number's state is numeric text, such as "44.5", and must lie within the
                // config's own range.
                const double volts = std::stod(*state);
                EXPECT_GE(volts, config["min"].get<double>()) << topic;
                EXPECT_LE(volts, config["max"].get<double>()) << topic;
            } else {
                EXPECT_TRUE(*state == "ON" || *state == "OFF") << topic;
            }
        }
    }
    // Pins exact states for the default unit. For example, its ratings hold output SBU and an AC
    // charging current of "30", which renders as "30 A".
    const json message = json::parse(inverterMessage(unitFacts()));
    const auto configs = controlConfigs(unitFacts());
    const auto stateOf = [&](const std::string& component, const std::string& key) {
        return rendered(configs.at(configTopic(component, key))["value_template"], message);
    };
    EXPECT_EQ(stateOf("select", "output_source_priority"), "SBU");
    EXPECT_EQ(stateOf("select", "max_ac_charging_current"), "30 A");
    // "Battery full" is stored as 0.0 and shown as "0.0", which is the min of this number's range.
    EXPECT_EQ(stateOf("number", "battery_redischarge_voltage"), "0.0");
    EXPECT_EQ(stateOf("switch", "flag_buzzer"), "ON");
    // Any flag value other than "E" renders "OFF".
    EXPECT_EQ(stateOf("switch", "flag_backlight"), "OFF");
}

TEST(ControlConfigs, CarryOnlyFieldsHomeAssistantTakesForEachComponent) {
    // These are the fields every control config may carry, whatever its component.
    const Names common = {"name",           "unique_id",     "default_entity_id", "device",
                          "origin",         "availability",  "availability_mode", "state_topic",
                          "value_template", "command_topic", "entity_category"};
    // These are the extra fields each component may carry. A component that is not in this map
    // fails the ASSERT below.
    const std::map<std::string, Names> own = {
        {"select", {"options"}},
        {"number", {"min", "max", "step", "mode", "unit_of_measurement", "device_class"}},
        {"switch", {"payload_on", "payload_off"}},
    };
    // The component, a dot, then lowercase words of letters and digits joined by single
    // underscores.
    const std::regex entityId("(select|number|switch)\\.[a-z0-9]+(_[a-z0-9]+)*");
    for (const auto& [topic, config] : controlConfigs(unitFacts())) {
        // The prefix "ha/" is three characters long, so the component starts at index 3 and ends
        // at the next slash. For example, "ha/number/..." gives "number".
        const std::string component = topic.substr(3, topic.find('/', 3) - 3);
        ASSERT_TRUE(own.contains(component)) << topic;
        for (const auto& [field, value] : config.items()) {
            // Any field that is in neither set is reported by name.
            EXPECT_TRUE(common.contains(field) || own.at(component).contains(field))
                << topic << ": " << field;
        }
        EXPECT_TRUE(std::regex_match(config["default_entity_id"].get<std::string>(), entityId))
            << topic;
    }
}

TEST(ControlEntities, ComeOnlyWithWhatTheUnitHasShown) {
    // Reduces the entities to their keys, so the comparisons ignore order.
    const auto keys = [](const InverterFacts& facts) {
        Names names;
        for (const ControlEntity& entity : controlEntities(facts)) {
            names.insert(entity.key);
        }
        return names;
    };
    InverterFacts nothing;
    // Facts with no ratings, flags or currents give no entities at all.
    EXPECT_TRUE(controlEntities(nothing).empty());

    InverterFacts flagsOnly;
    // With flags only, the test expects two switches and no selects or numbers, because there are
    // no ratings to derive them from.
    flagsOnly.flags = decodeFlags("EaDb");
    EXPECT_EQ(keys(flagsOnly), (Names{"flag_buzzer", "flag_overload_bypass"}));

    // A battery of no nominal voltage the ranges know: no voltages.
    InverterFacts oddBattery;
    // This differs from kRatings only in its eighth field, 36.0 instead of 48.0.
    oddBattery.ratings = decodeRatings(
        "230.0 21.7 230.0 50.0 21.7 5000 4000 36.0 46.0 42.0 56.4 54.0 0 30 060 1 2 3 1 01 0 0 "
        "00.0 0 1");
    // The four selects remain. There are no numbers, and with no flags there are no switches.
    EXPECT_EQ(keys(oddBattery), (Names{"output_source_priority", "charger_source_priority",
                                       "max_charging_current", "max_ac_charging_current"}));

    const ControlEntities all = controlEntities(unitFacts());
    // The buzzer entity must carry the letter its flag uses and the flag setter, so that a command
    // on it writes that flag.
    const auto buzzer = std::find_if(all.begin(), all.end(),
                                     [](const ControlEntity& e) { return e.key == "flag_buzzer"; });
    ASSERT_NE(buzzer, all.end());
    EXPECT_EQ(buzzer->flag, 'a');
    EXPECT_EQ(buzzer->setter, Setter::Flag);
}

// Offers are compared only: nothing here is sent.
class NoLane final : public SettingWriteQueue {
public:
    void queueWrite(SettingWrite) override {}
};

// Offered while the control is on, again when the unit shows more (its
// flags read later), never again for a fact that changes no entity.
TEST(MqttControl, OffersTheControlsWhileOnAndAgainOnlyWhenTheyChange) {
    testing::TempDir dir;
    testing::RecordingPrompts prompts;
    testing::RecordingEventSink events;
    testing::ManualClock clock{{{2026, 12, 14}, {12, 0, 0, 0}}};
    QueuedInvoker invoker;
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    const Services services{clock, format, prompts, invoker, events, {}};
    InverterKnowledge knowledge{services};
    LinkState linkState;
    NoLane lane;
    InverterControl control{services, knowledge, linkState, lane,
                            dir / InverterControl::kLedgerFile};
    // Records every offer in order. A nullopt entry is a take-back.
    std::vector<std::optional<ControlEntities>> offers;
    MqttControl mqttControl{services, control, knowledge,
                            [&](std::optional<ControlEntities> c) { offers.push_back(c); }};
    // Gives the number of entities in one offer, counting a take-back as 0.
    const auto count = [&](std::size_t at) {
        return offers.at(at) ? offers.at(at)->size() : std::size_t{0};
    };

    // Facts that arrive while the control is off produce no offer.
    knowledge.takeRatings(decodeRatings(kRatings));
    EXPECT_TRUE(offers.empty()) << "offered while off";
    // Turning the control on offers what the facts give so far. That is 9 entities: four selects
    // and five numbers, with no flags read yet.
    control.configure({true, 20, PriorityCodes::Standard});
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(count(0), 9u);
    // Another priority held changes no entity.
    knowledge.takeRatings(decodeRatings(
        "230.0 21.7 230.0 50.0 21.7 5000 4000 48.0 46.0 42.0 56.4 54.0 0 30 060 1 1 3 1 01 0 0 "
        "00.0 0 1"));
    // A flag reply with two flags adds two switches, which makes the second offer 11 entities.
    knowledge.takeFlags(decodeFlags("EaDb"));
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(count(1), 11u);
    // A list of charging currents changes the select's options, and that alone makes a third
    // offer.
    knowledge.takeChargingCurrents({10, 20});
    ASSERT_EQ(offers.size(), 3u);
    // Turning the control off takes the entities back with a nullopt.
    control.configure({false, 20, PriorityCodes::Standard});
    ASSERT_EQ(offers.size(), 4u);
    EXPECT_FALSE(offers[3]);
    // New flags that arrive while the control is off bring no offer.
    knowledge.takeFlags(decodeFlags("EabDz"));
    EXPECT_EQ(offers.size(), 4u) << "offered while off";
}

}  // namespace
}  // namespace brevanto
