/*
 * Turns a LocalDateTime into the forms other programs read, using the machine's time zone.
 * utcOffsetSeconds asks mktime for the offset. The RFC 5322 stamp, the ISO 8601 stamp and the Unix
 * seconds are all built from that offset and from daysFromCivil's day count. Each call asks the
 * zone afresh, so whatever TZ is in force at the call decides the answer.
 */
#include "platform/zonetime.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace brevanto {

namespace {

tm brokenDown(const LocalDateTime& local) {
    tm fields{};
    fields.tm_year = local.date.year - 1900;
    fields.tm_mon = local.date.month - 1;
    fields.tm_mday = local.date.day;
    fields.tm_hour = local.time.hour;
    fields.tm_min = local.time.minute;
    fields.tm_sec = local.time.second;
    // -1 leaves it to mktime to decide whether summer time applies at this local time.
    fields.tm_isdst = -1;
    return fields;
}

}  // namespace

long utcOffsetSeconds(const LocalDateTime& local) {
    tm fields = brokenDown(local);
    const time_t instant = mktime(&fields);
    if (instant == static_cast<time_t>(-1)) {
        // When mktime cannot place the time, the offset is taken as zero: the stamps then show a
        // +00 offset, and the Unix seconds are those of the same clock reading in UTC.
        return 0;
    }
    // mktime has filled in tm_gmtoff for the instant it chose.
    return fields.tm_gmtoff;
}

std::string rfc5322DateTime(const LocalDateTime& local) {
    static constexpr std::array<const char*, 7> kWeekdays = {"Thu", "Fri", "Sat", "Sun",
                                                             "Mon", "Tue", "Wed"};
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // 1970-01-01 was a Thursday.
    const int days = daysFromCivil(local.date);
    // Index 0 is the Thursday of day 0. The double modulo keeps days before 1970 in range: day -1
    // gives ((-1 % 7) + 7) % 7 = 6, "Wed".
    const int weekday = ((days % 7) + 7) % 7;
    const long offset = utcOffsetSeconds(local);
    // The sign comes from the offset itself and the digits from its magnitude: -19800 s gives 330
    // minutes, written "-0530" (330 / 60 = 5, 330 % 60 = 30).
    const long offsetMinutes = std::labs(offset) / 60;
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  kWeekdays[static_cast<std::size_t>(weekday)], local.date.day,
                  kMonths[static_cast<std::size_t>(local.date.month - 1)], local.date.year,
                  local.time.hour, local.time.minute, local.time.second, offset < 0 ? '-' : '+',
                  offsetMinutes / 60, offsetMinutes % 60);
    return text.data();
}

std::string iso8601DateTime(const LocalDateTime& local) {
    // 3600 s gives 60 minutes, written "+01:00".
    const long offsetMinutes = utcOffsetSeconds(local) / 60;
    const long shownMinutes = std::labs(offsetMinutes);
    std::array<char, 40> text{};
    std::snprintf(text.data(), text.size(), "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld",
                  local.date.year, local.date.month, local.date.day, local.time.hour,
                  local.time.minute, local.time.second, offsetMinutes < 0 ? '-' : '+',
                  shownMinutes / 60, shownMinutes % 60);
    return text.data();
}

double unixSeconds(const LocalDateTime& local) {
    // Subtracting the offset turns the local clock reading into UTC: 21:40:07 local at +3600 s
    // counts as 20:40:07 UTC.
    const long long seconds = static_cast<long long>(daysFromCivil(local.date)) * 86400 +
                              local.time.secondsSinceMidnight() - utcOffsetSeconds(local);
    return static_cast<double>(seconds) + local.time.millisecond / 1000.0;
}

}  // namespace brevanto
