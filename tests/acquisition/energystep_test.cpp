/*
 * Checks EnergyStep, which adds one reading's energy to running totals. Solar power is the PV
 * current times the battery voltage, plus any second string's power; energy is that power over the
 * elapsed seconds, in kWh. Line energy counts only on line or in test mode. An invalid read
 * changes nothing, and texts that are no numbers count as zero.
 */
#include "acquisition/energystep.h"

#include <gtest/gtest.h>

#include "acquisition/readingnumber.h"

namespace brevanto {
namespace {

// A valid reading with fixed outputs of 1000 VA and 800 W, so each test varies only current,
// voltage and time.
EnergyInputs reading(const char* pvCurrent, const char* battery, int seconds) {
    EnergyInputs inputs;
    inputs.mainValuesValid = true;
    inputs.pvInputCurrent = pvCurrent;
    inputs.batteryVoltage = battery;
    inputs.outputApparentPower = "1000";
    inputs.outputActivePower = "800";
    inputs.elapsedSeconds = seconds;
    return inputs;
}

TEST(EnergyStep, SolarPowerAndEnergyFromTheChargerCurrentAndTheBattery) {
    ComputedValues values;
    EnergyStep(values, reading("10", "50", 3600));
    EXPECT_DOUBLE_EQ(values.SolarPower, 500);
    // 10 A × 50 V = 500 W; over 3600 s that is 0.5 kWh.
    EXPECT_DOUBLE_EQ(values.SolarEnergy, 0.5);
    EXPECT_DOUBLE_EQ(values.TotalSolar, 0.5);

    ComputedValues fiveSeconds;
    EnergyStep(fiveSeconds, reading("10", "50", 5));
    // 500 W × 5 s / 3 600 000 ≈ 0.000694 kWh.
    EXPECT_NEAR(fiveSeconds.SolarEnergy, 0.000694, 0.0000005);
}

TEST(EnergyStep, ASecondStringsPowerAddsToTheSolarPowerAndEnergy) {
    ComputedValues values;
    EnergyInputs inputs = reading("10", "50", 1800);
    inputs.secondPvPower = 300;
    EnergyStep(values, inputs);
    // 500 W + 300 W = 800 W; over 1800 s that is 0.4 kWh.
    EXPECT_DOUBLE_EQ(values.SolarPower, 800);
    EXPECT_DOUBLE_EQ(values.SolarEnergy, 0.4);
    EXPECT_DOUBLE_EQ(values.TotalSolar, 0.4);
}

TEST(EnergyStep, LineEnergyCountsOnlyOnLineOrInTestMode) {
    struct Case {
        const char* name;
        bool onLine;
        bool testMode;
        double apparent;
        double active;
    };
    // Over 36 s, 1000 VA gives 0.01 kWh and 800 W gives 0.008 kWh; TotalLine follows the active
    // energy.
    const Case cases[] = {
        {"battery mode", false, false, 0, 0},
        {"line (bypass)", true, false, 0.01, 0.008},
        {"test mode", false, true, 0.01, 0.008},
    };
    for (const Case& c : cases) {
        ComputedValues values;
        EnergyInputs inputs = reading("0", "50", 36);
        inputs.onLine = c.onLine;
        inputs.testMode = c.testMode;
        EnergyStep(values, inputs);
        EXPECT_NEAR(values.LineEnergyApp, c.apparent, 1e-12) << c.name;
        EXPECT_NEAR(values.LineEnergyAct, c.active, 1e-12) << c.name;
        EXPECT_NEAR(values.TotalLine, c.active, 1e-12) << c.name;
    }
}

TEST(EnergyStep, AFailedReadChangesNothing) {
    // Distinct starting values, so any change made by the failed read would show.
    ComputedValues values{1, 2, 3, 4, 5, 6};
    EnergyInputs inputs = reading("10", "50", 3600);
    inputs.mainValuesValid = false;
    inputs.onLine = true;
    EnergyStep(values, inputs);
    EXPECT_EQ(values, (ComputedValues{1, 2, 3, 4, 5, 6}));
}

TEST(EnergyStep, TextsThatAreNoNumbersCountAsZero) {
    ComputedValues values;
    for (const char* text : {"", ".", "00", "0"}) {
        EnergyStep(values, reading(text, "50", 3600));
        EnergyStep(values, reading("10", text, 3600));
    }
    EXPECT_EQ(values.SolarEnergy, 0);
    EXPECT_EQ(values.SolarPower, 0);
    EXPECT_DOUBLE_EQ(numberOrZero(".5"), 0.5);
    EXPECT_DOUBLE_EQ(numberOrZero("2.1"), 2.1);
}

}  // namespace
}  // namespace brevanto
