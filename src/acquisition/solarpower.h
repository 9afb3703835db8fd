// The program's one solar power: what the charger puts into the battery,
// the charging current from the PV side times the battery's voltage, plus a
// second PV string's charging power where the unit has one (EnergyStep). The
// panel and the day's computed log take it from there; the charts take the
// computed row's figure, or this one from the basic row where there is no
// computed row, so the same row never shows two different powers. (PV volts
// times PV amps would be the panels' side of the charger, about twice this.)
#pragma once

namespace brevanto {

// In W, from the PV side's charging current in A and the battery's voltage
// in V. A reading that is no number (NaN) gives no power (NaN).
inline double solarPower(double pvChargingCurrent, double batteryVoltage) {
    return pvChargingCurrent * batteryVoltage;
}

}  // namespace brevanto
