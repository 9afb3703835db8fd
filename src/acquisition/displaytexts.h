// What the main window's panels show, computed from the readings without a
// window: the main page carries the very same texts, so both are made here.
#pragma once

#include <array>
#include <string>

#include "acquisition/basicvariables.h"
#include "acquisition/computedvalues.h"
#include "acquisition/reading.h"

namespace brevanto {

struct DisplayTexts {
    static constexpr const char* kUnset = "---";

    // Basic variables 1 to 15 at index 0 to 14.
    std::array<std::string, kBasicVariableCount> basic;
    // SolarEnergy, SolarPower, LineEnergyApp, LineEnergyAct, TotalSolar, TotalLine.
    std::array<std::string, kComputedValueCount> computed;
    std::string mode;
    std::string battery;
    std::string load;

    // Every panel as the window starts: "---".
    DisplayTexts();
    bool operator==(const DisplayTexts&) const = default;
};

// The readings show the unit's own digits; the battery voltage panel also
// shows the charge controller's view of the battery, "52.10[52.20]";
// energies and power show three decimals.
DisplayTexts displayTexts(const Reading& reading);

std::array<double, kComputedValueCount> computedInPanelOrder(const ComputedValues& values);
ComputedValues computedFromPanelOrder(const std::array<double, kComputedValueCount>& values);

}  // namespace brevanto
