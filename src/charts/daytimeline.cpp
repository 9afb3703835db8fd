#include "charts/daytimeline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace brevanto {

namespace {

constexpr std::int64_t kDay = DayTimeline::kOrdinaryDay;
// No zone is further than this from UTC, so the day's instants all lie
// within this much of its midnight read as UTC.
constexpr std::int64_t kFarthestOffset = 16 * 3600;
// Clocks are changed months apart; hours apart would be far enough.
constexpr std::int64_t kProbeStep = 3600;

// The first instant after `from`, and at most `to`, whose offset differs
// from `from`'s; `to`'s does.
std::int64_t changeBetween(const TimeZoneRules& zone, std::int64_t from, std::int64_t to) {
    const int offset = zone.utcOffsetAt(from);
    while (to - from > 1) {
        const std::int64_t middle = from + (to - from) / 2;
        (zone.utcOffsetAt(middle) == offset ? from : to) = middle;
    }
    return to;
}

// A clock put back at midnight repeats the end of the day before; one put
// forward at midnight skips the start of this one.
bool withinTheDay(std::int64_t shownBefore, int shift) {
    return shift < 0 ? shownBefore > 0 && shownBefore <= kDay
                     : shownBefore >= 0 && shownBefore < kDay;
}

// The marks of one stretch over which the clock was not changed, where
// the time of day is `elapsed + ahead`.
void addMarks(std::vector<TimeMark>& marks, double from, double to, double ahead, double step) {
    for (double time = std::ceil((from + ahead) / step) * step; time - ahead <= to; time += step) {
        marks.push_back({time - ahead, time});
    }
}

}  // namespace

DayTimeline dayTimelineOf(const LocalDate& date, const TimeZoneRules& zone) {
    // The day's midnight as if its clock showed UTC: an instant's time of
    // day is the instant plus its offset minus this.
    const std::int64_t midnight = std::int64_t{daysFromCivil(date)} * kDay;
    const std::int64_t last = midnight + kDay + kFarthestOffset;
    std::int64_t probe = midnight - kFarthestOffset;
    int offset = zone.utcOffsetAt(probe);
    for (std::int64_t next = probe + kProbeStep; next <= last; probe = next, next += kProbeStep) {
        const int nextOffset = zone.utcOffsetAt(next);
        if (nextOffset == offset) {
            continue;
        }
        const std::int64_t change = changeBetween(zone, probe, next);
        const std::int64_t shownBefore = change + offset - midnight;
        const int shift = zone.utcOffsetAt(change) - offset;
        if (withinTheDay(shownBefore, shift)) {
            return {static_cast<int>(shownBefore), shift};
        }
        offset = nextOffset;
    }
    return {};
}

std::vector<TimeMark> roundTimesOfDay(const DayTimeline& day, double from, double to, double step) {
    std::vector<TimeMark> marks;
    if (!(step > 0) || !(to >= from)) {
        return marks;
    }
    // A range that ends on a mark keeps it, whatever the rounding. The
    // moment of the change shows the time the clock was set to.
    const double slack = step / 1000;
    const double change = day.changeAt;
    addMarks(marks, std::max(from, 0.0), std::min(to + slack, change - slack), 0, step);
    addMarks(marks, std::max(from, change), std::min(to, static_cast<double>(day.length())) + slack,
             day.shift, step);
    return marks;
}

}  // namespace brevanto
