/*
 * Table tests for parseConsoleLine. One table pairs lines with the value each must parse to; the
 * other lists lines that must be rejected with a non-empty reason. Together they pin the grammar's
 * edges: keywords are lowercase and must start the line, a trailing CR is ignored, and extra words
 * are refused.
 */
#include "inverter-sim/consolecommand.h"

#include <gtest/gtest.h>

namespace brevanto::sim {
namespace {

// One input line and the variant it must equal; ConsoleLine values are compared with EXPECT_EQ.
struct LineCase {
    std::string line;
    ConsoleLine expected;
};

TEST(InverterSimConsoleParser, ReadsEveryValidCommand) {
    // Extra blanks before an argument are allowed ("mode  Z"), but the qpigs payload is everything
    // after the first blank, so "qpigs  leading…" keeps a blank and "autonomous" is a payload
    // rather than auto. Raw hex may be in either case and split across words. Voltages are read as
    // tenths, so "46.5" gives 465 and "42" gives 420. A warning number may carry an "a" prefix.
    const LineCase cases[] = {
        {"mode B", SetMode{'B'}},
        {"mode  Z", SetMode{'Z'}},
        {"mode L\r", SetMode{'L'}},
        {"qpigs auto", SetQpigs{}},
        {"qpigs 230.0 50.0 000.0", SetQpigs{"230.0 50.0 000.0"}},
        {"qpigs  leading blank kept", SetQpigs{" leading blank kept"}},
        {"qpigs autonomous", SetQpigs{"autonomous"}},
        {"raw QPIGS 28 4e 41 4B 73 73 0d",
         QueueRaw{"QPIGS", {0x28, 0x4E, 0x41, 0x4B, 0x73, 0x73, 0x0D}}},
        {"raw QMOD 284c0607 0d", QueueRaw{"QMOD", {0x28, 0x4C, 0x06, 0x07, 0x0D}}},
        {"raw QPIRI 00", QueueRaw{"QPIRI", {0x00}}},
        {"silent on", SetSilent{true}},
        {"silent off", SetSilent{false}},
        {"badcrc on", SetBadCrc{true}},
        {"badcrc off", SetBadCrc{false}},
        {"grid off", SetGrid{false}},
        {"grid on", SetGrid{true}},
        {"nak on", SetNak{true}},
        {"babble on", SetBabble{true}},
        {"babble off", SetBabble{false}},
        {"unplug", SetPlugged{false}},
        {"plug", SetPlugged{true}},
        {"report", Report{}},
        {"quit", Quit{}},
        {"warn 0 on", SetWarning{0, true}},
        {"warn a12 off", SetWarning{12, false}},
        {"warn 35 on", SetWarning{35, true}},
        {"warn a05 on", SetWarning{5, true}},
        {"faultcode 07", SetFaultCode{7}},
        {"faultcode 00", SetFaultCode{0}},
        {"panel output_source_priority 2", SetPanelSetting{SettingKey::OutputSourcePriority, 2}},
        {"panel charger_source_priority 0", SetPanelSetting{SettingKey::ChargerSourcePriority, 0}},
        {"panel battery_type 3", SetPanelSetting{SettingKey::BatteryType, 3}},
        {"panel max_charging_current 100", SetPanelSetting{SettingKey::MaxChargingCurrent, 100}},
        {"panel max_utility_charging_current 02",
         SetPanelSetting{SettingKey::MaxUtilityChargingCurrent, 2}},
        {"panel battery_recharge_voltage 46.5",
         SetPanelSetting{SettingKey::BatteryRechargeVoltage, 465}},
        {"panel battery_redischarge_voltage 00.0",
         SetPanelSetting{SettingKey::BatteryRedischargeVoltage, 0}},
        {"panel battery_under_voltage 42", SetPanelSetting{SettingKey::BatteryUnderVoltage, 420}},
        {"panel battery_bulk_voltage 5.8", SetPanelSetting{SettingKey::BatteryBulkVoltage, 58}},
        {"panel battery_float_voltage 54.0", SetPanelSetting{SettingKey::BatteryFloatVoltage, 540}},
        {"panel flag_a on", SetPanelFlag{'a', true}},
        {"panel flag_z off", SetPanelFlag{'z', false}},
        {"priorities menu", SetPriorityNumbering{PriorityNumbering::Menu}},
        {"priorities standard", SetPriorityNumbering{PriorityNumbering::Standard}},
        {"firmware standard", SetFirmware{FirmwareVariant::Standard}},
        {"firmware menu", SetFirmware{FirmwareVariant::Menu}},
        {"firmware  terse\r", SetFirmware{FirmwareVariant::Terse}},
        {"eeprom", ReportEepromWrites{}},
    };
    // Streaming the line names the failing case in the message.
    for (const LineCase& c : cases) {
        EXPECT_EQ(parseConsoleLine(c.line), c.expected) << c.line;
    }
}

TEST(InverterSimConsoleParser, RejectsMalformedLinesWithAReason) {
    // Limits pinned here: warning numbers run 0 to 35, fault codes need exactly two digits, and
    // each raw word needs an even number of hex digits without "0x". Decimals need digits on both
    // sides with at most one after the point; "56.45" and "156.0" are refused while "5.8" is
    // taken.
    const std::string lines[] = {
        "",
        "   ",
        "mode",
        "mode b",
        "mode BB",
        "mode 1",
        "mode B C",
        "MODE B",
        " mode B",
        "qpigs",
        "qpigs ",
        "raw",
        "raw QMOD",
        "raw QMOD 2",
        "raw QMOD 2 84c",
        "raw QMOD zz",
        "raw QMOD 0x28",
        "silent",
        "silent yes",
        "silent on off",
        "badcrc 1",
        "quit now",
        "grid",
        "grid down",
        "nak 0",
        "babble",
        "unplug now",
        "plug in",
        "report today",
        "status",
        "qpigsauto",
        "warn",
        "warn 0",
        "warn 36 on",
        "warn a36 on",
        "warn a on",
        "warn b3 on",
        "warn -1 on",
        "warn 100 on",
        "warn 3 yes",
        "warn 3 on off",
        "faultcode",
        "faultcode 7",
        "faultcode 123",
        "faultcode 0x",
        "panel",
        "panel battery_type",
        "panel battery_type 1 2",
        "panel battery_kind 1",
        "panel battery_type 1.0",
        "panel max_charging_current 1000",
        "panel battery_bulk_voltage 56.45",
        "panel battery_bulk_voltage 56.",
        "panel battery_bulk_voltage .5",
        "panel battery_bulk_voltage 156.0",
        "panel battery_bulk_voltage high",
        "panel flag_a",
        "panel flag_a yes",
        "panel flag_A on",
        "panel flag_ab on",
        "panel flag_ on",
        "priorities",
        "priorities menu standard",
        "priorities panel",
        "firmware",
        "firmware Terse",
        "firmware pi30",
        "firmware menu terse",
        "eeprom writes",
        "eeproms",
    };
    for (const std::string& line : lines) {
        const ConsoleLine parsed = parseConsoleLine(line);
        // ASSERT stops at the first line that parses, because std::get on it would then throw.
        ASSERT_TRUE(std::holds_alternative<Rejected>(parsed)) << "'" << line << "'";
        EXPECT_FALSE(std::get<Rejected>(parsed).reason.empty()) << "'" << line << "'";
    }
}

}  // namespace
}  // namespace brevanto::sim
