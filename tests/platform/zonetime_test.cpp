/*
 * Checks the formatting of local wall-clock times as RFC 5322 mail dates, ISO 8601 stamps and Unix
 * seconds, with the offset taken from the machine zone each case switches to, so every result
 * depends on that zone's rules for that very date.
 */
#include "platform/zonetime.h"

#include <gtest/gtest.h>

#include "support/machinezone.h"

namespace brevanto {
namespace {

TEST(ZoneTime, MailDatesCarryTheZonesOffsetOnThatDay) {
    testing::MachineZone zone("UTC");
    struct Case {
        const char* zone;
        LocalDateTime local;
        const char* expected;
    };
    // Rome gives +0100 in December and +0200 in July, St Johns shows a half-hour offset, and
    // Kolkata a date before 1970.
    const Case cases[] = {
        {"Europe/Rome", {{2026, 12, 13}, {21, 40, 7}}, "Sun, 13 Dec 2026 21:40:07 +0100"},
        {"Europe/Rome", {{2026, 7, 1}, {8, 5, 0}}, "Wed, 01 Jul 2026 08:05:00 +0200"},
        {"America/St_Johns", {{2024, 1, 31}, {23, 59, 59}}, "Wed, 31 Jan 2024 23:59:59 -0330"},
        {"UTC", {{2000, 2, 29}, {0, 0, 0}}, "Tue, 29 Feb 2000 00:00:00 +0000"},
        {"Asia/Kolkata", {{1969, 12, 31}, {12, 0, 0}}, "Wed, 31 Dec 1969 12:00:00 +0530"},
    };
    for (const Case& c : cases) {
        testing::MachineZone::use(c.zone);
        EXPECT_EQ(rfc5322DateTime(c.local), c.expected) << c.zone;
    }
}

TEST(ZoneTime, StampsForOtherProgramsCarryTheOffsetOnThatDay) {
    testing::MachineZone zone("UTC");
    struct Case {
        const char* zone;
        LocalDateTime local;
        const char* iso;
        double unix;
    };
    // The UTC case traces simply: 29 Feb 2000 is 11016 days after 1970-01-01, and 11016 × 86400 =
    // 951782400; the first Rome stamp keeps its 950 ms as .95 seconds.
    const Case cases[] = {
        {"Europe/Rome",
         {{2026, 12, 13}, {21, 40, 7, 950}},
         "2026-12-13T21:40:07+01:00",
         1797194407.95},
        {"Europe/Rome", {{2026, 7, 1}, {8, 5, 0}}, "2026-07-01T08:05:00+02:00", 1782885900},
        {"America/St_Johns",
         {{2024, 1, 31}, {23, 59, 59}},
         "2024-01-31T23:59:59-03:30",
         1706758199},
        {"UTC", {{2000, 2, 29}, {0, 0, 0}}, "2000-02-29T00:00:00+00:00", 951782400},
    };
    for (const Case& c : cases) {
        testing::MachineZone::use(c.zone);
        EXPECT_EQ(iso8601DateTime(c.local), c.iso) << c.zone;
        EXPECT_DOUBLE_EQ(unixSeconds(c.local), c.unix) << c.zone;
    }
}

}  // namespace
}  // namespace brevanto
