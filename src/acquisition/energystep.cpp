/*
 * Adds one measurement cycle's energy to the computed values, in kWh, from powers in watts and the
 * seconds since the previous good read. A failed main-values read leaves every value untouched,
 * the shown SolarPower included.
 */
#include "acquisition/energystep.h"

#include "acquisition/readingnumber.h"
#include "acquisition/solarpower.h"

namespace brevanto {

void EnergyStep(ComputedValues& values, const EnergyInputs& inputs) {
    if (!inputs.mainValuesValid) {
        return;
    }
    const double pvCurrent = numberOrZero(inputs.pvInputCurrent);
    const double battery = numberOrZero(inputs.batteryVoltage);
    // 60 s gives 0.01667 h; at 3600 W that is 3600 × 0.01667 × 0.001 = 0.06 kWh.
    const double hours = inputs.elapsedSeconds / 3600.0;

    const double power = solarPower(pvCurrent, battery) + inputs.secondPvPower;
    const double solarStep = power * hours * 0.001;
    values.SolarEnergy += solarStep;
    values.SolarPower = power;
    // Outside line mode and test mode the three line energies keep their values.
    if (inputs.onLine || inputs.testMode) {
        const double lineStep = hours * numberOrZero(inputs.outputActivePower) * 0.001;
        values.LineEnergyApp += hours * numberOrZero(inputs.outputApparentPower) * 0.001;
        values.LineEnergyAct += lineStep;
        values.TotalLine += lineStep;
    }
    values.TotalSolar += solarStep;
}

}  // namespace brevanto
