// One reading as numbers: every field of the main-values reply that the
// program shows, the charger's own view of the battery voltage, the
// operating state, the computed values, when it was read and the link's
// phase. It is made once when a cycle finishes, and again whenever the
// display looks at the readings between cycles. Whatever other programs are
// given (the broker, the scrape) is read from here, never from the panels'
// texts; the panels and the page make their texts from it too.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "acquisition/basicvariables.h"
#include "acquisition/computedvalues.h"
#include "acquisition/inverterreadings.h"
#include "link/linkstate.h"
#include "platform/localdatetime.h"

namespace brevanto {

struct Reading {
    // Basic readings 1 to 15 at index 0 to 14; none before the first good
    // reading, or where the unit sent no number.
    std::array<std::optional<double>, kBasicVariableCount> basic{};
    // The charge controller's battery voltage, beside the inverter's own.
    std::optional<double> chargerBatteryVoltage;
    ComputedValues computed;
    std::string mode;
    std::string batteryState;
    std::string energySource;
    bool linePresent = true;
    LinkPhase link = LinkPhase::Idle;
    // When the last cycle whose two reads succeeded finished, and the page's
    // stamp for it (with the refresh note); none and empty before.
    std::optional<LocalDateTime> readAt;
    std::string readAtText;
    // The readings' digits as the unit sent them, leading zeros dropped: the
    // panels show them unchanged ("52.10", not 52.1). Index 0 is unused.
    BasicVariables digits{};
    std::string chargerDigits;

    bool operator==(const Reading&) const = default;
};

Reading makeReading(const InverterReadings& readings, LinkPhase link);

// The computed values in their panels' order, to the watt-hour the panels
// show: what other programs are given of them.
std::array<double, kComputedValueCount> computedAsShown(const ComputedValues& values);

}  // namespace brevanto
