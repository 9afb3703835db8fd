// Where a day's rows go on the day's real time line. A row carries only the
// time of day its clock showed, so on the day the clocks go back the rows of
// the repeated hour come twice in one file; their order tells the passes
// apart. The clock put back shows a time of day about an hour earlier than
// the row before; from there on the repeated hour is its second pass. A
// smaller step back (a clock corrected by a few minutes) is not the change,
// nor is any step back on a day whose clock was not changed.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "charts/daytimeline.h"

namespace brevanto {

class RowInstants {
public:
    // An ordinary day.
    RowInstants() = default;
    explicit RowInstants(const DayTimeline& day) : m_day(day) {}

    const DayTimeline& day() const { return m_day; }
    // The next row in the file: seconds from the day's start to the moment
    // its clock showed `secondsOfDay`.
    float place(int secondsOfDay);
    // The day's first row comes next.
    void restart();

private:
    int afterClockWentBack(int secondsOfDay, int previous);
    int afterClockWentForward(int secondsOfDay) const;

    DayTimeline m_day;
    std::optional<int> m_previous;
    bool m_pastTheChange = false;
};

// A day's rows, in the order they were written.
std::vector<float> placeRows(std::span<const int> secondsOfDay, const DayTimeline& day);

}  // namespace brevanto
