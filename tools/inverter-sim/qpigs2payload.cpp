/*
 * Builds the QPIGS2 text from the same sun curve as the first string: the share of peak PV current
 * at that hour scales an 8 A peak, and the voltage rises with its square root.
 */
#include "inverter-sim/qpigs2payload.h"

#include <cmath>
#include <cstdio>

#include "inverter-sim/solarday.h"

namespace brevanto::sim {
namespace {

constexpr double kPeakAmps = 8.0;

}  // namespace

std::string qpigs2Payload(double secondsSinceMidnight) {
    // Wraps any time into one day: -3600 s gives -1 hours, then kHoursPerDay - 1.
    const double hour = std::fmod(
        std::fmod(secondsSinceMidnight / 3600.0, kHoursPerDay) + kHoursPerDay, kHoursPerDay);
    const double share = pvAvailableAmps(hour) / kPeakPvAmps;
    const double amps = std::round(share * kPeakAmps * 10.0) / 10.0;
    // The panels show their voltage as soon as light reaches them.
    const double volts =
        share > 0.0 ? std::round((180.0 + 60.0 * std::sqrt(share)) * 10.0) / 10.0 : 0.0;
    char text[32];
    // With share 0.25, the text is "02.0 210.0 00420 ".
    std::snprintf(text, sizeof text, "%04.1f %05.1f %05.0f ", amps, volts,
                  std::round(amps * volts));
    return text;
}

}  // namespace brevanto::sim
