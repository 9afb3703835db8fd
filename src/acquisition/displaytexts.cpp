#include "acquisition/displaytexts.h"

#include "platform/numberformat.h"

namespace brevanto {

namespace {

constexpr int kComputedDecimals = 3;

}  // namespace

// Every text starts as "---".
DisplayTexts::DisplayTexts() : mode(kUnset), battery(kUnset), load(kUnset) {
    basic.fill(kUnset);
    computed.fill(kUnset);
}

std::array<double, kComputedValueCount> computedInPanelOrder(const ComputedValues& values) {
    return {values.SolarEnergy,   values.SolarPower, values.LineEnergyApp,
            values.LineEnergyAct, values.TotalSolar, values.TotalLine};
}

ComputedValues computedFromPanelOrder(const std::array<double, kComputedValueCount>& values) {
    // Takes the array in the order computedInPanelOrder produces.
    return {values[0], values[1], values[2], values[3], values[4], values[5]};
}

DisplayTexts displayTexts(const Reading& reading) {
    DisplayTexts texts;
    // reading.digits holds variable k at index k, and basic holds it at k - 1.
    for (int k = 1; k <= kBasicVariableCount; ++k) {
        texts.basic[static_cast<std::size_t>(k - 1)] = reading.digits[static_cast<std::size_t>(k)];
    }
    // Overwrites the copy just made: digits "52.10" and charger digits "52.20" give
    // "52.10[52.20]".
    texts.basic[kBatteryVoltage - 1] =
        reading.digits[kBatteryVoltage] + "[" + reading.chargerDigits + "]";
    const auto computed = computedInPanelOrder(reading.computed);
    for (std::size_t i = 0; i < computed.size(); ++i) {
        texts.computed[i] = formatFixed(computed[i], kComputedDecimals);
    }
    texts.mode = reading.mode;
    texts.battery = reading.batteryState;
    texts.load = reading.energySource;
    return texts;
}

}  // namespace brevanto
