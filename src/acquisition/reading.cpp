/*
 * makeReading copies InverterReadings into a Reading, turning the unit's digit texts into numbers
 * with parseLeadingNumber. computedAsShown rounds the computed values, in panel order, to three
 * decimals.
 */
#include "acquisition/reading.h"

#include <cmath>

#include "acquisition/displaytexts.h"
#include "platform/numberformat.h"

namespace brevanto {

namespace {

constexpr double kShownPerUnit = 1000;  // three decimals

}  // namespace

Reading makeReading(const InverterReadings& readings, LinkPhase link) {
    Reading reading;
    reading.digits = readings.basic;
    reading.chargerDigits = readings.SccBatteryVoltage;
    // readings.basic counts from 1 and Reading::basic from 0, so reading 1 lands at index 0.
    for (int number = 1; number <= kBasicVariableCount; ++number) {
        reading.basic[static_cast<std::size_t>(number - 1)] =
            parseLeadingNumber(readings.basic[static_cast<std::size_t>(number)]);
    }
    reading.chargerBatteryVoltage = parseLeadingNumber(readings.SccBatteryVoltage);
    reading.computed = readings.computed;
    reading.mode = readings.state.InverterMode;
    reading.batteryState = readings.state.BatteryState;
    reading.energySource = readings.state.EnergySource;
    reading.linePresent = readings.line.LinePresent;
    reading.link = link;
    reading.readAt = readings.MeasTime;
    reading.readAtText = readings.MeasTimeText;
    return reading;
}

std::array<double, kComputedValueCount> computedAsShown(const ComputedValues& values) {
    std::array<double, kComputedValueCount> shown = computedInPanelOrder(values);
    for (double& value : shown) {
        // 1.23456 kWh becomes 1234.56, rounds to 1235, and reads 1.235: the watt-hour.
        value = std::round(value * kShownPerUnit) / kShownPerUnit;
    }
    return shown;
}

}  // namespace brevanto
