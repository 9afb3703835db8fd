// What the unit has said of itself beyond its readings: its warnings and
// faults, its ratings and settings, its flags, firmware and model, a second
// PV string and its own energy counters. Each part is empty until the unit
// has answered for it, and stays empty on units that do not know the
// question. Kept on the main thread; consumers get copies.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acquisition/inverteridentity.h"
#include "acquisition/invertersettings.h"
#include "acquisition/inverterwarnings.h"

namespace brevanto {

// The unit's own energy counters, in Wh, where it answers them.
struct InverterCounters {
    std::optional<double> pvTotal;
    std::optional<double> pvToday;
    std::optional<double> loadTotal;
    std::optional<double> loadToday;

    bool any() const { return pvTotal || pvToday || loadTotal || loadToday; }
    bool operator==(const InverterCounters&) const = default;
};

struct InverterFacts {
    // The warning word as last read; nothing before the first answer.
    std::optional<WarningReport> warnings;
    // The problems as the journal has told them: the warning word's active
    // ones, with the ones that flicker held back until they hold.
    std::vector<InverterProblem> active;
    std::vector<InverterSetting> ratings;
    std::vector<InverterSetting> flags;
    std::string firmware;   // main processor, "00040.09"; empty when unknown
    std::string firmware2;  // second processor
    std::string model;      // QMN
    std::string protocol;   // QPI at connect: "PI30"; empty when the unit did not say
    std::optional<SecondPvString> secondPv;
    InverterCounters counters;
    // The charging currents the unit offers, in A, as it lists them; empty
    // where it does not say.
    std::vector<int> chargingCurrents;
    std::vector<int> utilityChargingCurrents;

    bool hasFault() const;
    // The settings, ratings and flags both, for whoever shows them all.
    std::vector<InverterSetting> allSettings() const;
    bool operator==(const InverterFacts&) const = default;
};

}  // namespace brevanto
