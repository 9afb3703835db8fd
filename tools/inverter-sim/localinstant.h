// A moment as the unit's own clock has it: the local date and the time of day.
#pragma once

#include <chrono>

namespace brevanto::sim {

struct LocalInstant {
    // Midsummer, for callers to whom only the time of day matters.
    std::chrono::year_month_day date{std::chrono::year{2024}, std::chrono::June,
                                     std::chrono::day{21}};
    double secondsSinceMidnight = 0;
};

LocalInstant localInstantNow();

}  // namespace brevanto::sim
