#include "charts/rowinstants.h"

namespace brevanto {

float RowInstants::place(int secondsOfDay) {
    const int previous = m_previous.value_or(secondsOfDay);
    m_previous = secondsOfDay;
    if (m_day.shift < 0) {
        return static_cast<float>(afterClockWentBack(secondsOfDay, previous));
    }
    if (m_day.shift > 0) {
        return static_cast<float>(afterClockWentForward(secondsOfDay));
    }
    return static_cast<float>(secondsOfDay);
}

void RowInstants::restart() {
    m_previous.reset();
    m_pastTheChange = false;
}

// A time of day past the repeated hour is past the change whatever came
// before, so a day whose second pass is missing still lands right.
int RowInstants::afterClockWentBack(int secondsOfDay, int previous) {
    const int repeated = -m_day.shift;
    const int repeatedFrom = m_day.changeAt - repeated;
    if (secondsOfDay >= m_day.changeAt) {
        m_pastTheChange = true;
        return secondsOfDay + repeated;
    }
    if (secondsOfDay < repeatedFrom) {
        return secondsOfDay;
    }
    // Half the repeated hour back at least: rows taken further apart than
    // that cannot tell the passes apart at all.
    if (previous >= repeatedFrom && previous - secondsOfDay > repeated / 2) {
        m_pastTheChange = true;
    }
    return m_pastTheChange ? secondsOfDay + repeated : secondsOfDay;
}

// A time the clock never showed (set by hand, or another zone's) goes to
// the moment of the change, so the line never runs backwards there.
int RowInstants::afterClockWentForward(int secondsOfDay) const {
    if (secondsOfDay < m_day.changeAt) {
        return secondsOfDay;
    }
    if (secondsOfDay < m_day.changeAt + m_day.shift) {
        return m_day.changeAt;
    }
    return secondsOfDay - m_day.shift;
}

std::vector<float> placeRows(std::span<const int> secondsOfDay, const DayTimeline& day) {
    RowInstants instants(day);
    std::vector<float> placed;
    placed.reserve(secondsOfDay.size());
    for (const int time : secondsOfDay) {
        placed.push_back(instants.place(time));
    }
    return placed;
}

}  // namespace brevanto
