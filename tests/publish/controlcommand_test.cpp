// A command for a control read strictly: exactly an option, a number of
// volts with at most one decimal in range, ON or OFF; anything else asks
// for nothing and says in one line what came and what is taken. And the
// command topics: one setting a topic, under the program's own.
#include "publish/controlcommand.h"

#include <gtest/gtest.h>

#include "publish/mqtttopics.h"

namespace brevanto {
namespace {

// The topic only appears in refusal lines; which setting is meant comes from the key passed beside
// it.
constexpr const char* kTopic = "brevanto/test/control/output_source_priority/set";

// Builds the controls on offer from fixed ratings and flags strings; the charging currents 10, 20
// and 30 are what max_charging_current may take, which is why 40 A is refused.
ControlEntities offered() {
    InverterFacts facts;
    facts.ratings = decodeRatings(
        "230.0 21.7 230.0 50.0 21.7 5000 4000 48.0 46.0 42.0 56.4 54.0 0 30 060 1 2 3 1 01 0 0 "
        "00.0 0 1");
    facts.flags = decodeFlags("EaDb");
    facts.chargingCurrents = {10, 20, 30};
    return controlEntities(facts);
}

// Every command is read against the same offer; retained defaults to false because only one case
// needs the broker's kept flag.
ControlCommand read(std::string_view key, std::string_view payload, bool retained = false) {
    return readControlCommand(offered(), kTopic, key, payload, retained);
}

// Each case pairs a payload with the SettingChange expected, or with none when it must be refused.
TEST(ControlCommand, TakesExactlyAValueOnOffer) {
    struct Case {
        const char* key;
        std::string payload;
        std::optional<SettingChange> change;
    };
    using S = Setter;
    // Choices match their label exactly, case and spaces included, never a number or a raw
    // command; voltages are kept in tenths, so 48.5 becomes 485, and only plain decimals of at
    // most one place inside 44.0 to 51.0 pass, with no sign, exponent, leading zero, space or bare
    // point.
    const Case cases[] = {
        {"output_source_priority", "Solar first", SettingChange{S::OutputPriority, 1}},
        {"output_source_priority", "SBU", SettingChange{S::OutputPriority, 2}},
        {"output_source_priority", "solar first", std::nullopt},
        {"output_source_priority", "Solar first ", std::nullopt},
        {"output_source_priority", "1", std::nullopt},
        {"output_source_priority", "POP01", std::nullopt},
        {"output_source_priority", "", std::nullopt},
        {"charger_source_priority", "Only solar", SettingChange{S::ChargerPriority, 3}},
        {"max_charging_current", "30 A", SettingChange{S::ChargingCurrent, 30}},
        {"max_charging_current", "30", std::nullopt},
        {"max_charging_current", "40 A", std::nullopt},  // not in the unit's list
        {"max_ac_charging_current", "2 A", SettingChange{S::UtilityChargingCurrent, 2}},
        {"battery_recharge_voltage", "44", SettingChange{S::BackToGridVoltage, 440}},
        {"battery_recharge_voltage", "48.5", SettingChange{S::BackToGridVoltage, 485}},
        {"battery_recharge_voltage", "51.0", SettingChange{S::BackToGridVoltage, 510}},
        {"battery_recharge_voltage", "51.1", std::nullopt},
        {"battery_recharge_voltage", "43.9", std::nullopt},
        {"battery_recharge_voltage", "48.55", std::nullopt},
        {"battery_recharge_voltage", "48.", std::nullopt},
        {"battery_recharge_voltage", ".5", std::nullopt},
        {"battery_recharge_voltage", "+48", std::nullopt},
        {"battery_recharge_voltage", "4.8e1", std::nullopt},
        {"battery_recharge_voltage", "048.0", std::nullopt},
        {"battery_recharge_voltage", " 48", std::nullopt},
        {"battery_recharge_voltage", "0", std::nullopt},
        // "Battery full", and nothing between it and the range.
        {"battery_redischarge_voltage", "0", SettingChange{S::BackToBatteryVoltage, 0}},
        {"battery_redischarge_voltage", "0.0", SettingChange{S::BackToBatteryVoltage, 0}},
        {"battery_redischarge_voltage", "20", std::nullopt},
        {"battery_redischarge_voltage", "58", SettingChange{S::BackToBatteryVoltage, 580}},
        {"flag_buzzer", "ON", SettingChange{S::Flag, 1, 'a'}},
        {"flag_overload_bypass", "OFF", SettingChange{S::Flag, 0, 'b'}},
        {"flag_buzzer", "on", std::nullopt},
        {"flag_buzzer", "1", std::nullopt},
        // A flag the unit did not report, a setting that is not on offer.
        {"flag_backlight", "ON", std::nullopt},
        {"battery_type", "AGM", std::nullopt},
        {"output_source_priority", std::string("Solar first\0", 12), std::nullopt},
    };
    for (const Case& c : cases) {
        // The payload goes in as a string_view with its size, so the NUL after a valid label in
        // the last case makes it differ from that label.
        const ControlCommand command = read(c.key, c.payload);
        EXPECT_EQ(command.change, c.change) << c.key << " '" << c.payload << "'";
        // Every result carries exactly one of a change or a refusal line, never both and never
        // neither.
        EXPECT_EQ(command.refusal.empty(), c.change.has_value()) << c.key << " '" << c.payload;
    }
}

TEST(ControlCommand, SaysWhatCameAndWhatIsTaken) {
    struct Case {
        const char* key;
        std::string payload;
        bool retained;
        std::string line;
    };
    const std::string on = std::string("MQTT command not taken: ");
    // Each refusal quotes what came, with control bytes shown as ?, or gives only the length of a
    // 33-byte payload, then the topic and the values the setting takes; a key naming no setting is
    // refused whatever the payload, and a retained message even with a valid one.
    const Case cases[] = {
        {"output_source_priority", "Solar frist", false,
         on + "\"Solar frist\" on " + kTopic +
             "; Output source priority takes Utility first, Solar first or SBU."},
        {"battery_redischarge_voltage", "20", false,
         on + "\"20\" on " + kTopic +
             "; Back to battery voltage takes 0 (battery full) or 48.0 to 58.0 (volts, at most "
             "one decimal)."},
        {"flag_buzzer", "on\n", false, on + "\"on?\" on " + kTopic + "; Buzzer takes ON or OFF."},
        {"max_charging_current", std::string(33, 'A'), false,
         on + "33 bytes on " + kTopic + "; Maximum charging current takes 10 A, 20 A or 30 A."},
        {"raw", "PF", false,
         on + "\"PF\" on " + kTopic + " names no setting Brevanto offers to change."},
        // A kept command could be any age, and would come at every connect.
        {"output_source_priority", "Solar first", true,
         on + "\"Solar first\" on " + kTopic +
             " was kept by the broker (retained), so it may be old; send commands without the "
             "retain flag."},
    };
    for (const Case& c : cases) {
        const ControlCommand command = read(c.key, c.payload, c.retained);
        // A refusal never comes with a change, retained or not.
        EXPECT_FALSE(command.change) << c.payload;
        EXPECT_EQ(command.refusal, c.line);
    }
}

TEST(ControlTopics, NameOneSettingUnderTheProgramsOwnTopic) {
    // A command topic is base, id, control, key and set in that order; controlCommands uses the
    // MQTT single-level wildcard +, so one subscription covers every key.
    const MqttTopics topics{"home/solar", "9293", "ha"};
    EXPECT_EQ(topics.controlCommand("flag_buzzer"), "home/solar/9293/control/flag_buzzer/set");
    EXPECT_EQ(topics.controlCommands(), "home/solar/9293/control/+/set");
    // controlKeyOf gives the key only for a topic of exactly that shape under this program's base
    // and id: an empty key, a key of two levels, a missing or extra level, another id or any other
    // topic gives none.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"home/solar/9293/control/flag_buzzer/set", "flag_buzzer"},
        {"home/solar/9293/control//set", std::nullopt},
        {"home/solar/9293/control/a/b/set", std::nullopt},
        {"home/solar/9293/control/flag_buzzer", std::nullopt},
        {"home/solar/9293/control/flag_buzzer/set/x", std::nullopt},
        {"home/solar/1111/control/flag_buzzer/set", std::nullopt},
        {"home/solar/9293/status", std::nullopt},
        {"ha/select/9293/control_flag_buzzer/config", std::nullopt},
    };
    for (const auto& [topic, key] : cases) {
        EXPECT_EQ(topics.controlKeyOf(topic), key) << topic;
    }
}

}  // namespace
}  // namespace brevanto
