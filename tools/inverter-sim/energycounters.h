// The larger unit's own energy counters, in Wh: QET, QEYyyyy, QEMyyyymm and
// QEDyyyymmdd for the PV, QLT, QLY..., QLM... and QLD... for the load. Every
// day since the counters started is taken to have been the simulated day,
// and today counts up to now: rough, as owners find the real ones, but
// plausible, and growing with the day's energy.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inverter-sim/localinstant.h"
#include "inverter-sim/plantmodel.h"

namespace brevanto::sim {

// The day the simulated unit started counting; earlier dates read 0.
constexpr std::chrono::year_month_day kCountingSince{std::chrono::year{2023}, std::chrono::January,
                                                     std::chrono::day{1}};

// None when the command names no counter. Otherwise the reply's text:
// "NNNNNNNN", or "NAK" for a date that is malformed or does not exist.
std::optional<std::string> counterReply(std::string_view command, const LocalInstant& now,
                                        const PlantModel& plant);

}  // namespace brevanto::sim
