// The larger unit's energy counters and its second PV string, as they follow
// the simulated day.
#include <chrono>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tools/askedunit.h"
#include "tools/replyfixture.h"

namespace brevanto::sim {
namespace {

using namespace std::chrono;

constexpr UnitProfile kLarge{.model = UnitModel::Large};
constexpr double kHour = 3600.0;
// Midsummer 2024 at 15:00; the counters started on 2023-01-01.
const LocalInstant kAfternoon{2024y / June / 21, 15 * kHour};

// Each counter is eight digits. A wrong length fails but still reaches stoll, which throws on text
// that is not numeric.
long long counter(AskedUnit& unit, std::string_view command, const LocalInstant& at) {
    const std::string text = unit.payload(command, at);
    EXPECT_EQ(text.size(), 8u) << command << ": " << text;
    return std::stoll(text);
}

// `day` is one whole day's yield (June 20) and `today` is the yield so far at 15:00. Each span
// should equal its whole days times `day`, plus `today` when the span includes June 21. For
// example, QEY2024 counts 31+29+31+30+31 = 152 days, plus 20 in June, giving 172. QED20230101 is
// the counters' first day, so it counts 1; December 31, 2022 counts 0.
TEST(InverterSimCounters, EachSpanAddsItsWholeDaysAndTodaySoFar) {
    AskedUnit unit(kLarge);
    const long long day = counter(unit, "QED20240620", kAfternoon);
    const long long today = counter(unit, "QED20240621", kAfternoon);
    ASSERT_GT(day, 8000) << "a sunny day's PV";
    ASSERT_LT(day, 30000);
    ASSERT_GT(today, day / 2);
    ASSERT_LT(today, day);
    struct Case {
        const char* command;
        int wholeDays;
        bool withToday;
    };
    const Case cases[] = {
        {"QED20230101", 1, false}, {"QED20221231", 0, false}, {"QED20240622", 0, false},
        {"QEM202406", 20, true},   {"QEM202405", 31, false},  {"QEM202407", 0, false},
        {"QEM202402", 29, false},  {"QEY2023", 365, false},   {"QEY2024", 172, true},
        {"QEY2022", 0, false},     {"QET", 365 + 172, true},
    };
    for (const Case& c : cases) {
        // QET takes 365 days of 2023 and 172 of 2024, so its tolerance is 537/2 + 1 = 269.5.
        const double expected = c.wholeDays * static_cast<double>(day) + (c.withToday ? today : 0);
        // Each whole day is rounded once in `day`, the span only at its end.
        EXPECT_NEAR(static_cast<double>(counter(unit, c.command, kAfternoon)), expected,
                    c.wholeDays / 2.0 + 1)
            << c.command;
    }
}

TEST(InverterSimCounters, TodayGrowsWithTheSunAndTheLoadRunsAllNight) {
    AskedUnit unit(kLarge);
    const auto at = [](double hour) { return LocalInstant{2024y / June / 21, hour * kHour}; };
    // Before sunrise, today's PV is 0 while the load counter has already grown.
    EXPECT_EQ(counter(unit, "QED20240621", at(5)), 0) << "before sunrise";
    EXPECT_GT(counter(unit, "QLD20240621", at(5)), 0);
    EXPECT_LT(counter(unit, "QED20240621", at(10)), counter(unit, "QED20240621", at(15)));
    // One second before midnight, today's total matches a whole day to within 1, so every day here
    // yields alike.
    EXPECT_NEAR(static_cast<double>(counter(unit, "QED20240621", at(24 - 1.0 / kHour))),
                static_cast<double>(counter(unit, "QED20240620", at(12))), 1.0);
    // Lifetime load and lifetime PV differ.
    EXPECT_NE(counter(unit, "QLT", at(12)), counter(unit, "QET", at(12)));
}

TEST(InverterSimCounters, RefuseDatesThatAreMalformedOrDoNotExist) {
    AskedUnit unit(kLarge);
    // Refused: February 30 2024, wrong lengths, months 13 and 00, a non-digit year, a two-digit
    // year, text after QET, and a dash.
    for (const char* command :
         {"QED20240230", "QED2024062", "QED202406211", "QEM202413", "QEM202400", "QEYabcd", "QEY24",
          "QETX", "QLD20241301", "QLM2024-6"}) {
        EXPECT_EQ(unit.payload(command, kAfternoon), "NAK") << command;
    }
}

TEST(InverterSimSecondPvString, FollowsTheSunInTheCapturedLayout) {
    AskedUnit unit(kLarge);
    // Only the time of day is set; the date keeps its default.
    const auto at = [](double hour) { return LocalInstant{.secondsSinceMidnight = hour * kHour}; };
    // Before sunrise, the payload still keeps the captured layout, filled with zeros.
    EXPECT_EQ(unit.payload("QPIGS2", at(3)), "00.0 000.0 00000 ");
    const Bytes captured = testing::capturedReply("QPIGS2: second PV string, current").bytes;
    for (const double hour : {7.0, 13.0, 18.5}) {
        SCOPED_TRACE(hour);
        const std::string text = unit.payload("QPIGS2", at(hour));
        // The captured frame has four bytes more than the payload, and payload offset i sits at
        // frame offset i+1.
        ASSERT_EQ(text.size() + 4, captured.size());
        for (size_t i = 0; i < text.size(); ++i) {
            EXPECT_EQ(text[i] == ' ', captured[i + 1] == ' ') << "offset " << i;
        }
        // Amps are at 0..3, volts at 5..9 and watts at 11..15; the watts must equal amps times
        // volts to within 1.
        const double amps = std::stod(text.substr(0, 4));
        const double volts = std::stod(text.substr(5, 5));
        EXPECT_GT(amps, 0);
        EXPECT_GE(volts, 180);
        EXPECT_LE(volts, 240);
        EXPECT_NEAR(std::stod(text.substr(11, 5)), amps * volts, 1.0);
    }
    // At 13:00 the string carries more current than at 07:00.
    EXPECT_GT(std::stod(unit.payload("QPIGS2", at(13)).substr(0, 4)),
              std::stod(unit.payload("QPIGS2", at(7)).substr(0, 4)));
}

}  // namespace
}  // namespace brevanto::sim
