// What goes out to the broker, read back as JSON: one reading's state,
// which journal lines become events, and Home Assistant's configs.
#include <cstdlib>
#include <ctime>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "publish/journalevents.h"
#include "publish/mqttpayloads.h"
#include "publish/publishedstate.h"
#include "support/machinezone.h"

namespace brevanto {
namespace {

using nlohmann::json;

InverterReadings sunnyReadings() {
    InverterReadings readings;
    const char* digits[] = {"230.1", "50.0",  "78.4", "12",  "52.10", "87", "21", "0",
                            "50.0",  "229.9", "460",  "368", "9",     "38", "392"};
    for (int number = 1; number <= kBasicVariableCount; ++number) {
        // The basic slots are numbered from 1, so number 1 takes digits[0] "230.1" and the last
        // takes "392"; slot 0 is not written and digits needs one text per basic variable.
        readings.basic[static_cast<std::size_t>(number)] = digits[number - 1];
    }
    readings.SccBatteryVoltage = "52.20";
    // The test reads five of these back by name; 0.4981234 and 88.0005 are there to show the
    // rounding to three places.
    readings.computed = {3.25, 940.8, 0.512, 0.4981234, 1234.567, 88.0005};
    readings.state.InverterMode = "Battery";
    readings.state.BatteryState = "Charging";
    readings.state.EnergySource = "Load on";
    // With the line absent, line_present comes out false; a default reading gives true.
    readings.line.LinePresent = false;
    return readings;
}

Reading sunnyReading() {
    // LinkPhase::Running is what the message shows as "link": "running".
    return makeReading(sunnyReadings(), LinkPhase::Running);
}

TEST(MqttStateMessage, CarriesEveryReadingAsANumberAndTheTexts) {
    // The reading passes through publishedState with the serial, then stateMessage, and is parsed
    // back so each key is checked as a JSON value.
    const json state = json::parse(stateMessage(publishedState(sunnyReading(), "92932004102453")));
    EXPECT_EQ(state["ac_voltage"], 230.1);
    // The text "52.10" goes out as the number 52.1, next to the charger's own 52.20.
    EXPECT_EQ(state["battery_voltage"], 52.1);
    EXPECT_EQ(state["charger_battery_voltage"], 52.2);
    EXPECT_EQ(state["bus_voltage"], 392);
    EXPECT_EQ(state["heat_sink_temperature"], 38);
    // The energies to the watt-hour, as the window shows them.
    EXPECT_EQ(state["solar_energy_today"], 3.25);
    EXPECT_EQ(state["solar_power"], 940.8);
    // 0.4981234 comes out as 0.498, and 88.0005 below as 88.001, both cut to three decimals.
    EXPECT_EQ(state["line_energy_today"], 0.498);
    EXPECT_EQ(state["solar_energy_total"], 1234.567);
    EXPECT_EQ(state["line_energy_total"], 88.001);
    EXPECT_EQ(state["mode"], "Battery");
    EXPECT_EQ(state["battery"], "Charging");
    EXPECT_EQ(state["load"], "Load on");
    EXPECT_EQ(state["line_present"], false);
    EXPECT_EQ(state["link"], "running");
    // Fifteen readings, the charger's battery voltage, six computed values, and mode, battery,
    // load, line_present and link; read_at is not among them because this reading sets no
    // MeasTime.
    EXPECT_EQ(state.size(), 15u + 1u + 6u + 5u);
}

// The stamp's form, in every zone, is the zone's own test's.
TEST(MqttReadAt, IsWhenTheReadingWasTakenWithTheZonesOffsetThatDay) {
    // MachineZone fixes the local zone for this test, so 1 July falls in Rome's summer time and
    // the stamp carries +02:00.
    testing::MachineZone zone("Europe/Rome");
    InverterReadings readings = sunnyReadings();
    // The measurement time is given as date and clock fields, read as local time in the zone
    // above.
    readings.MeasTime = {{2026, 7, 1}, {8, 5, 0}};
    const json state =
        json::parse(stateMessage(publishedState(makeReading(readings, LinkPhase::Running), "x")));
    EXPECT_EQ(state["read_at"], "2026-07-01T08:05:00+02:00");
    // Both battery voltages stand beside it, the inverter's and the charger's.
    EXPECT_EQ(state["battery_voltage"], 52.1);
    EXPECT_EQ(state["charger_battery_voltage"], 52.2);
}

TEST(MqttStateMessage, LeavesOutWhatHasNoNumberYetAndSurvivesBadBytes) {
    InverterReadings readings;
    // The lone 0xff byte is not valid UTF-8; the message replaces it with U+FFFD (EF BF BD), so
    // json::parse still succeeds.
    readings.state.InverterMode = "Unknown \xff";
    const json state = json::parse(
        stateMessage(publishedState(makeReading(readings, LinkPhase::Connecting), "x")));
    EXPECT_FALSE(state.contains("ac_voltage"));
    EXPECT_FALSE(state.contains("charger_battery_voltage"));
    EXPECT_FALSE(state.contains("read_at"));
    // A computed value is still sent when it is zero, unlike a reading whose text is empty.
    EXPECT_EQ(state["solar_energy_today"], 0);
    EXPECT_EQ(state["line_present"], true);
    EXPECT_EQ(state["link"], "connecting");
    EXPECT_EQ(state["mode"], "Unknown \xEF\xBF\xBD");
}

TEST(MqttTopicId, IsTheSerialMadeSafeOrTestInTestMode) {
    EXPECT_EQ(inverterTopicId("92932004102453", false), "92932004102453");
    // Slash, plus, hash, space and the control byte each become one underscore, so the id cannot
    // add topic levels or wildcards.
    EXPECT_EQ(inverterTopicId("a/b+c#d e\x01", false), "a_b_c_d_e_");
    EXPECT_EQ(inverterTopicId("92932004102453", true), "test");
    // An empty serial stays empty and is not replaced.
    EXPECT_EQ(inverterTopicId("", false), "");
}

// Automations key on these names; the line's words may change freely.
TEST(MqttEvents, GoOutUnderTheNameOfTheKindTheirLineWasWrittenWith) {
    const std::pair<EventKind, std::string_view> cases[] = {
        {EventKind::ModeSwitch, "switch"},
        {EventKind::LineFault, "line_fault"},
        {EventKind::LineRestored, "line_restored"},
        {EventKind::Connection, "connection"},
        {EventKind::Plain, ""},
    };
    // Each case prints its name when it fails, so a wrong mapping shows which kind it was.
    for (const auto& [kind, name] : cases) {
        EXPECT_EQ(publishedEventName(kind), name) << name;
    }
    const json event = json::parse(eventMessage("line_fault", "Line Fault: 11/12/2026"));
    // An event is a two-key object, with the kind's name and the line's text as given.
    EXPECT_EQ(event, (json{{"kind", "line_fault"}, {"text", "Line Fault: 11/12/2026"}}));
}

TEST(MqttDiscovery, EveryValueIsASensorOfOneDeviceAndTheEnergiesSuitTheEnergyDashboard) {
    // The base topic, the inverter id and the discovery prefix, which the availability, state and
    // config topics below are built from.
    const MqttTopics topics{"home/solar", "92932004102453", "homeassistant"};
    std::map<std::string, json> configs;
    for (const TopicMessage& config : discoveryConfigs(topics, "1.1.7.1")) {
        // Keyed by topic, so two configs on the same topic would collapse into one and fail the
        // count.
        configs[config.topic] = json::parse(config.payload);
    }
    // Fifteen readings, the charger's battery voltage, six computed values,
    // four texts and the line.
    ASSERT_EQ(configs.size(), 27u);
    const std::string sensors = "homeassistant/sensor/92932004102453/";
    for (const auto& [topic, config] : configs) {
        EXPECT_EQ(config["availability"][0]["topic"], "home/solar/92932004102453/status") << topic;
        EXPECT_EQ(config["device"]["identifiers"], json::array({"brevanto_92932004102453"}));
        EXPECT_EQ(config["device"]["model"], "PIP 4048MS");
        EXPECT_EQ(config["origin"]["sw_version"], "1.1.7.1");
        // Every unique_id starts with the device identifier's prefix, which keeps the ids apart
        // from those of other devices.
        EXPECT_TRUE(config["unique_id"].get<std::string>().starts_with("brevanto_929320"));
        // The link's config is the only one exempt from the check on the shared state topic and
        // its value template.
        if (!topic.ends_with("/link/config")) {
            EXPECT_EQ(config["state_topic"], "home/solar/92932004102453/state") << topic;
            EXPECT_TRUE(config.contains("value_template")) << topic;
        }
    }
    for (const char* key :
         {"solar_energy_today", "solar_energy_total", "line_energy_total", "line_energy_today"}) {
        const json& energy = configs.at(sensors + key + "/config");
        EXPECT_EQ(energy["device_class"], "energy") << key;
        EXPECT_EQ(energy["state_class"], "total_increasing") << key;
        EXPECT_EQ(energy["unit_of_measurement"], "kWh") << key;
        EXPECT_EQ(energy["value_template"], std::string("{{ value_json.") + key + " }}");
    }
    const json& temperature = configs.at(sensors + "heat_sink_temperature/config");
    EXPECT_EQ(temperature["device_class"], "temperature");
    EXPECT_EQ(temperature["unit_of_measurement"], "°C");
    EXPECT_EQ(temperature["state_class"], "measurement");
    // Battery capacity has the battery class, while load percent below has no class at all.
    EXPECT_EQ(configs.at(sensors + "battery_capacity/config")["device_class"], "battery");
    EXPECT_FALSE(configs.at(sensors + "load_percent/config").contains("device_class"));
    EXPECT_FALSE(configs.at(sensors + "mode/config").contains("unit_of_measurement"));
    EXPECT_EQ(configs.at(sensors + "mode/config")["device_class"], "enum");
    // Apparent energy keeps its own unit: Home Assistant has no class for it.
    const json& apparent = configs.at(sensors + "line_energy_apparent_today/config");
    EXPECT_EQ(apparent["unit_of_measurement"], "kVAh");
    EXPECT_FALSE(apparent.contains("device_class"));
    EXPECT_EQ(apparent["state_class"], "total_increasing");
    const json& line = configs.at("homeassistant/binary_sensor/92932004102453/line_present/config");
    EXPECT_EQ(line["device_class"], "power");
    // The binary sensor turns the boolean into Home Assistant's ON and OFF words.
    EXPECT_EQ(line["value_template"], "{{ 'ON' if value_json.line_present else 'OFF' }}");
}

}  // namespace
}  // namespace brevanto
