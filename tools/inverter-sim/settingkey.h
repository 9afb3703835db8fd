// The unit's changeable settings by the names of their QPIRI fields, as the
// console's "panel" command names them.
#pragma once

#include <optional>
#include <string_view>

namespace brevanto::sim {

enum class SettingKey {
    OutputSourcePriority,
    ChargerSourcePriority,
    BatteryType,
    MaxChargingCurrent,
    MaxUtilityChargingCurrent,
    BatteryRechargeVoltage,
    BatteryRedischargeVoltage,
    BatteryUnderVoltage,
    BatteryBulkVoltage,
    BatteryFloatVoltage,
};

// "output_source_priority", "battery_float_voltage", ...
std::optional<SettingKey> settingKeyNamed(std::string_view name);
// Voltages are kept in tenths of a volt, everything else in whole units.
bool isVoltage(SettingKey key);

}  // namespace brevanto::sim
