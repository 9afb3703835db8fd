// How "/metrics" names the fifteen basic readings: one gauge per quantity,
// in its base unit, so that a dashboard needs no knowledge of the
// inverter's own units. The charger's battery voltage is a second series of
// the battery's voltage, told apart by its source.
#pragma once

#include <array>

#include "acquisition/basicvariables.h"

namespace brevanto {

struct QuantityMetric {
    const char* name;
    const char* help;
    // The inverter's figure divided by this is the metric's: 100 turns a
    // percentage into a ratio.
    double divisor = 1;
};

// In the readings' order (kBasicVariables).
inline constexpr std::array<QuantityMetric, kBasicVariableCount> kQuantityMetrics{{
    {"brevanto_ac_input_voltage_volts", "Voltage of the grid or generator at the AC input"},
    {"brevanto_ac_input_frequency_hertz", "Frequency of the grid or generator at the AC input"},
    {"brevanto_pv_input_voltage_volts", "Voltage of the solar panels at the charger's input"},
    {"brevanto_pv_input_current_amperes",
     "Current the solar charger puts into the battery (the PV input current for the battery)"},
    {"brevanto_battery_voltage_volts",
     "Battery voltage as the inverter (source=\"inverter\") and the solar charger "
     "(source=\"charger\") each measure it"},
    {"brevanto_battery_capacity_ratio", "Battery charge as the inverter estimates it, 0 to 1", 100},
    {"brevanto_battery_charge_current_amperes", "Current charging the battery"},
    {"brevanto_battery_discharge_current_amperes", "Current drawn from the battery"},
    {"brevanto_output_frequency_hertz", "Frequency of the AC output"},
    {"brevanto_output_voltage_volts", "Voltage of the AC output"},
    {"brevanto_output_apparent_power_voltamperes", "Apparent power the loads draw from the output"},
    {"brevanto_output_active_power_watts", "Active power the loads draw from the output"},
    {"brevanto_output_load_ratio",
     "Output load as a share of the inverter's rated power, 0 to 1 (above 1 when overloaded)", 100},
    {"brevanto_heatsink_temperature_celsius", "Temperature of the inverter's heat sink"},
    {"brevanto_bus_voltage_volts", "Voltage of the inverter's internal DC bus"},
}};

}  // namespace brevanto
