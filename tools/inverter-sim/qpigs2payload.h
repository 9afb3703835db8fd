// The larger unit's second PV string (QPIGS2): "BB.B CCC.C DDDDD " (current,
// voltage, power, and the blank real units end it with), following the same
// sun as the first string, smaller and without noise.
#pragma once

#include <string>

namespace brevanto::sim {

std::string qpigs2Payload(double secondsSinceMidnight);

}  // namespace brevanto::sim
