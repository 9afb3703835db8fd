// A day's rows on the day's real time line: the day the clocks go back is
// 25 hours long and its repeated hour is drawn twice, in the order the rows
// were written; the day they go forward is 23 hours long with no hole; a
// clock set back for any other reason moves nothing.
#include "charts/daytimeline.h"

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/rowinstants.h"
#include "onechangezone.h"

namespace brevanto {

// Defined in the library's namespace so that gtest finds it by argument lookup and prints a
// DayTimeline in a failed EXPECT_EQ.
void PrintTo(const DayTimeline& day, std::ostream* out) {
    *out << "{changeAt " << day.changeAt << ", shift " << day.shift << "}";
}

namespace {

using testing::europeFallingBack;
using testing::europeSpringingForward;
using testing::kFallBackDay;
using testing::kSpringDay;
using testing::OneChangeZone;
using testing::utcSeconds;

constexpr int kHour = 3600;

// Clock seconds since midnight, for example at(2, 30) = 9000.
constexpr int at(int hour, int minute, int second = 0) {
    return hour * kHour + minute * 60 + second;
}

// The clock goes from 03:00 back to 02:00, or from 02:00 on to 03:00.
constexpr DayTimeline kOrdinary{};
constexpr DayTimeline kFallBack{3 * kHour, -kHour};
constexpr DayTimeline kSpring{2 * kHour, kHour};

TEST(DayTimeline, FindsWhenAndHowFarTheDaysClockWasChanged) {
    const OneChangeZone back = europeFallingBack();
    const OneChangeZone forward = europeSpringingForward();
    // A zone that goes back at midnight repeats the day before's last hour;
    // one that goes forward at midnight starts its day at 01:00.
    const OneChangeZone backAtMidnight(utcSeconds({2024, 4, 7}, 0) - 3 * kHour, 3 * kHour,
                                       2 * kHour);
    const OneChangeZone forwardAtMidnight(utcSeconds({2024, 9, 8}, 0) + 4 * kHour, -4 * kHour,
                                          -3 * kHour);
    const struct {
        const char* name;
        const TimeZoneRules& zone;
        LocalDate date;
        DayTimeline expected;
        int length;
    } cases[] = {
        {"fall-back day", back, kFallBackDay, kFallBack, 25 * kHour},
        {"the day before", back, {2024, 10, 26}, kOrdinary, 24 * kHour},
        {"the day after", back, {2024, 10, 28}, kOrdinary, 24 * kHour},
        {"spring day", forward, kSpringDay, kSpring, 23 * kHour},
        {"back at midnight", backAtMidnight, {2024, 4, 6}, {24 * kHour, -kHour}, 25 * kHour},
        {"after back at midnight", backAtMidnight, {2024, 4, 7}, kOrdinary, 24 * kHour},
        {"forward at midnight", forwardAtMidnight, {2024, 9, 8}, {0, kHour}, 23 * kHour},
        {"before forward at midnight", forwardAtMidnight, {2024, 9, 7}, kOrdinary, 24 * kHour},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        const DayTimeline day = dayTimelineOf(each.date, each.zone);
        EXPECT_EQ(day.changeAt, each.expected.changeAt);
        EXPECT_EQ(day.shift, each.expected.shift);
        EXPECT_EQ(day.length(), each.length);
    }
}

// The zone the program runs in is the machine's, which follows TZ.
class MachineZoneTest : public ::testing::Test {
protected:
    // TZ is saved so that TearDown can restore it, or unset it if it was absent. Calling tzset()
    // afterwards makes the C library read the restored zone.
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

TEST_F(MachineZoneTest, TheMachinesZoneGivesTheSameDays) {
    useZone("Europe/Rome");
    EXPECT_EQ(dayTimelineOf(kFallBackDay, machineTimeZone()), kFallBack);
    EXPECT_EQ(dayTimelineOf(kSpringDay, machineTimeZone()), kSpring);
    EXPECT_EQ(dayTimelineOf({2024, 7, 14}, machineTimeZone()), kOrdinary);
    useZone("America/New_York");
    // New York goes back at 02:00, not at 03:00 as Rome does.
    EXPECT_EQ(dayTimelineOf({2024, 11, 3}, machineTimeZone()), (DayTimeline{2 * kHour, -kHour}));
    useZone("UTC");
    // Under UTC the same date has no change.
    EXPECT_EQ(dayTimelineOf(kFallBackDay, machineTimeZone()), kOrdinary);
}

TEST(RowInstants, PlaceEachRowByTheTimeThatReallyPassed) {
    const struct {
        const char* name;
        DayTimeline day;
        std::vector<int> times;
        std::vector<float> placed;
    } cases[] = {
        {"an ordinary day",
         kOrdinary,
         {at(0, 0), at(2, 30), at(12, 30, 5), at(23, 59, 59)},
         {0, 9000, 45005, 86399}},
        {"an ordinary day, the clock set back a few minutes",
         kOrdinary,
         {at(14, 30), at(14, 25), at(14, 26)},
         {52200, 51900, 51960}},
        {"an ordinary day, the clock set back an hour",
         kOrdinary,
         {at(2, 59, 59), at(2, 0), at(3, 0)},
         {10799, 7200, 10800}},
        {"fall-back day, both passes",
         kFallBack,
         {at(1, 59, 59), at(2, 0), at(2, 59, 59), at(2, 0), at(2, 30), at(2, 59, 59), at(3, 0),
          at(23, 59, 59)},
         {7199, 7200, 10799, 10800, 12600, 14399, 14400, 89999}},
        {"fall-back day, a row every ten minutes",
         kFallBack,
         {at(2, 45), at(2, 55), at(2, 5), at(2, 15)},
         {9900, 10500, 11100, 11700}},
        {"fall-back day, the second pass missing",
         kFallBack,
         {at(2, 29, 59), at(4, 0), at(4, 0, 1)},
         {8999, 18000, 18001}},
        {"fall-back day, begun after the change",
         kFallBack,
         {at(3, 10), at(3, 11)},
         {14400 + 600, 14400 + 660}},
        {"fall-back day, the clock set back a few minutes in the first pass",
         kFallBack,
         {at(2, 20), at(2, 15), at(2, 16)},
         {8400, 8100, 8160}},
        {"spring day",
         kSpring,
         {at(1, 59, 59), at(3, 0), at(3, 0, 1), at(23, 59, 59)},
         {7199, 7200, 7201, 82799}},
        {"spring day, a time the clock never showed",
         kSpring,
         {at(1, 59), at(2, 30), at(3, 1)},
         {7140, 7200, 7260}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(placeRows(each.times, each.day), each.placed);
    }
}

TEST(RowInstants, StartAgainAtTheDaysFirstRow) {
    // RowInstants remembers whether the second pass has begun. After 02:59, the row at 02:01 is
    // placed at 7260 + 3600, which equals at(3, 1). restart() forgets this.
    RowInstants instants(kFallBack);
    EXPECT_EQ(instants.place(at(2, 59)), at(2, 59));
    EXPECT_EQ(instants.place(at(2, 1)), at(3, 1));
    instants.restart();
    EXPECT_EQ(instants.place(at(2, 1)), at(2, 1)) << "the first pass again";
}

TEST(DayTimeline, MarksRoundTimesOfDayWhereTheyWereShown) {
    const auto times = [](const std::vector<TimeMark>& marks) {
        std::vector<std::pair<double, double>> pairs;
        for (const TimeMark& mark : marks) {
            pairs.emplace_back(mark.elapsed / kHour, mark.timeOfDay / kHour);
        }
        return pairs;
    };
    using Pairs = std::vector<std::pair<double, double>>;
    // The marks fall on round clock times, not round elapsed times. Elapsed hour 3 shows 02:00
    // again, and elapsed hour 4 shows 03:00.
    EXPECT_EQ(times(roundTimesOfDay(kFallBack, 0, 5 * kHour, kHour)),
              (Pairs{{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}}))
        << "02:00 twice";
    // After the spring change, clock 06:00 is only 5 hours in.
    EXPECT_EQ(times(roundTimesOfDay(kSpring, 0, 23 * kHour, 6 * kHour)),
              (Pairs{{0, 0}, {5, 6}, {11, 12}, {17, 18}, {23, 24}}));
    EXPECT_EQ(times(roundTimesOfDay(kOrdinary, -kHour, 24 * kHour + 30, 12 * kHour)),
              (Pairs{{0, 0}, {12, 12}, {24, 24}}))
        << "nothing before the day's start or past its end";
    // Elapsed 21 h shows 20:00, so the 2-hour steps land on even clock hours.
    EXPECT_EQ(times(roundTimesOfDay(kFallBack, 20 * kHour, 25 * kHour, 2 * kHour)),
              (Pairs{{21, 20}, {23, 22}, {25, 24}}));
}

}  // namespace
}  // namespace brevanto
