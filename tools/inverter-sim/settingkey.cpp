/*
 * Maps the console's setting names to SettingKey values by a linear search over a fixed table, and
 * tells which keys hold voltages, which are kept in tenths of a volt.
 */
#include "inverter-sim/settingkey.h"

#include <array>
#include <utility>

namespace brevanto::sim {
namespace {

// One entry per SettingKey. The array's size of 10 must grow with the enum, and these are the same
// ten names the help text lists for the console's panel command.
constexpr std::array<std::pair<std::string_view, SettingKey>, 10> kNames = {{
    {"output_source_priority", SettingKey::OutputSourcePriority},
    {"charger_source_priority", SettingKey::ChargerSourcePriority},
    {"battery_type", SettingKey::BatteryType},
    {"max_charging_current", SettingKey::MaxChargingCurrent},
    {"max_utility_charging_current", SettingKey::MaxUtilityChargingCurrent},
    {"battery_recharge_voltage", SettingKey::BatteryRechargeVoltage},
    {"battery_redischarge_voltage", SettingKey::BatteryRedischargeVoltage},
    {"battery_under_voltage", SettingKey::BatteryUnderVoltage},
    {"battery_bulk_voltage", SettingKey::BatteryBulkVoltage},
    {"battery_float_voltage", SettingKey::BatteryFloatVoltage},
}};

}  // namespace

std::optional<SettingKey> settingKeyNamed(std::string_view name) {
    for (const auto& [known, key] : kNames) {
        // An exact, case-sensitive match, so "Battery_Type" or a name with a trailing blank finds
        // nothing.
        if (known == name) {
            return key;
        }
    }
    return std::nullopt;
}

bool isVoltage(SettingKey key) {
    switch (key) {
        case SettingKey::BatteryRechargeVoltage:
        case SettingKey::BatteryRedischargeVoltage:
        case SettingKey::BatteryUnderVoltage:
        case SettingKey::BatteryBulkVoltage:
        case SettingKey::BatteryFloatVoltage:
            return true;
        default:
            return false;
    }
}

}  // namespace brevanto::sim
