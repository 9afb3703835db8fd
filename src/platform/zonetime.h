// A local date and time as the rest of the world reads it: the offset from
// UTC that the machine's time zone gives it, and the stamps other programs
// expect (a mail's Date header). The clocks hand out local time only; the
// zone is asked here, so a test's TZ decides the offset as it does the
// program's.
#pragma once

#include <string>

#include "platform/localdatetime.h"

namespace brevanto {

// Seconds east of UTC at that local time. In the hour the clocks go back,
// which of its two passes is meant cannot be told; the zone's first answer
// is taken.
long utcOffsetSeconds(const LocalDateTime& local);

// "Sun, 13 Dec 2026 21:40:07 +0100": RFC 5322's date-time, in English
// whatever the locale.
std::string rfc5322DateTime(const LocalDateTime& local);

// "2026-12-13T21:40:07+01:00": ISO 8601 with the offset.
std::string iso8601DateTime(const LocalDateTime& local);

// Seconds since the Unix epoch, with the milliseconds.
double unixSeconds(const LocalDateTime& local);

}  // namespace brevanto
