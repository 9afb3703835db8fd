// A local day as it really passes. Most days last 24 hours; the day the
// clocks go back lasts 25, and an hour of times of day comes twice; the day
// they go forward lasts 23, and an hour of them never comes. The charts lay
// a day's rows along this line, so the two passes of a repeated hour never
// land on each other, and label it with the times of day the clock showed.
#pragma once

#include <vector>

#include "charts/timezonerules.h"
#include "platform/localdatetime.h"

namespace brevanto {

struct DayTimeline {
    static constexpr int kOrdinaryDay = 24 * 3600;

    // Seconds from the day's start to the moment its clock was changed,
    // which is also the time of day the clock showed just before; the
    // day's end when it was not changed.
    int changeAt = kOrdinaryDay;
    // How far the clock was moved then: +3600 forward, -3600 back.
    int shift = 0;

    auto operator<=>(const DayTimeline&) const = default;

    // Seconds from the day's start to its end.
    int length() const { return kOrdinaryDay - shift; }
    // The time of day the clock showed `elapsed` seconds into the day; the
    // day's end shows 24:00.
    double timeOfDayAt(double elapsed) const {
        return elapsed < changeAt ? elapsed : elapsed + shift;
    }
};

// The day `date` under `zone`'s rules. A day with more than one change
// keeps the first.
DayTimeline dayTimelineOf(const LocalDate& date, const TimeZoneRules& zone);

// A round time of day at its place on the day's line.
struct TimeMark {
    double elapsed;
    double timeOfDay;
};

// The times of day that are whole multiples of `step` between `from` and
// `to` seconds into the day, in order; a time that came twice is there twice.
std::vector<TimeMark> roundTimesOfDay(const DayTimeline& day, double from, double to, double step);

}  // namespace brevanto
