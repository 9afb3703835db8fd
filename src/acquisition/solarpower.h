// The program's one solar power: what the charger puts into the battery,
// the charging current from the PV side times the battery's voltage. The
// panel, the day's computed log, the chart window and the web chart all take
// it from here, so the same row never shows two different powers. (PV volts
// times PV amps would be the panels' side of the charger, about twice this.)
#pragma once

namespace brevanto {

// In W, from the PV side's charging current in A and the battery's voltage
// in V. A reading that is no number (NaN) gives no power (NaN).
inline double solarPower(double pvChargingCurrent, double batteryVoltage) {
    return pvChargingCurrent * batteryVoltage;
}

}  // namespace brevanto
