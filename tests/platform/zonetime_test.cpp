#include "platform/zonetime.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

// The zone is the machine's, which follows TZ; each case sets its own.
class ZoneTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ")) {
            m_saved = zone;
        }
    }
    void TearDown() override {
        if (m_saved) {
            setenv("TZ", m_saved->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    static void useZone(const char* name) {
        setenv("TZ", name, 1);
        tzset();
    }

private:
    std::optional<std::string> m_saved;
};

TEST_F(ZoneTimeTest, MailDatesCarryTheZonesOffsetOnThatDay) {
    struct Case {
        const char* zone;
        LocalDateTime local;
        const char* expected;
    };
    const Case cases[] = {
        {"Europe/Rome", {{2026, 12, 13}, {21, 40, 7}}, "Sun, 13 Dec 2026 21:40:07 +0100"},
        {"Europe/Rome", {{2026, 7, 1}, {8, 5, 0}}, "Wed, 01 Jul 2026 08:05:00 +0200"},
        {"America/St_Johns", {{2024, 1, 31}, {23, 59, 59}}, "Wed, 31 Jan 2024 23:59:59 -0330"},
        {"UTC", {{2000, 2, 29}, {0, 0, 0}}, "Tue, 29 Feb 2000 00:00:00 +0000"},
        {"Asia/Kolkata", {{1969, 12, 31}, {12, 0, 0}}, "Wed, 31 Dec 1969 12:00:00 +0530"},
    };
    for (const Case& c : cases) {
        useZone(c.zone);
        EXPECT_EQ(rfc5322DateTime(c.local), c.expected) << c.zone;
    }
}

}  // namespace
}  // namespace brevanto
