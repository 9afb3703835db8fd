/*
 * Converts between calendar dates and a day count from 1970-01-01 using std::chrono's calendar
 * types, checks dates and times against their ranges, and formats ISO dates.
 */
#include "platform/localdatetime.h"

#include <chrono>
#include <cstdio>

namespace brevanto {

int daysFromCivil(const LocalDate& date) {
    const std::chrono::year_month_day ymd{std::chrono::year{date.year},
                                          std::chrono::month{static_cast<unsigned>(date.month)},
                                          std::chrono::day{static_cast<unsigned>(date.day)}};
    // Example: 1970-01-02 gives 1, and 1969-12-31 gives -1.
    return std::chrono::sys_days{ymd}.time_since_epoch().count();
}

LocalDate civilFromDays(int days) {
    const std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{days}}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

bool isValidDate(const LocalDate& date) {
    // The range check comes first because a negative month or day would wrap when cast to
    // unsigned; ymd.ok() then rejects days past the month's end, such as 2023-02-29.
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
        return false;
    }
    const std::chrono::year_month_day ymd{std::chrono::year{date.year},
                                          std::chrono::month{static_cast<unsigned>(date.month)},
                                          std::chrono::day{static_cast<unsigned>(date.day)}};
    return ymd.ok();
}

std::string isoDate(const LocalDate& date) {
    char text[16];
    // Sixteen bytes hold the ten characters of a four-digit year's date; a longer result is cut
    // short by snprintf instead of overflowing.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

bool isValidTime(const TimeOfDay& time) {
    // Seconds stop at 59, so a leap second of 60 is rejected.
    return time.hour >= 0 && time.hour < 24 && time.minute >= 0 && time.minute < 60 &&
           time.second >= 0 && time.second < 60 && time.millisecond >= 0 && time.millisecond < 1000;
}

}  // namespace brevanto
