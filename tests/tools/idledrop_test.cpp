/*
 * Tests IdleDrop. Once no traffic has been seen for at least the idle time, it loses the next
 * command that arrives, up to its CR, and forwards everything else. traffic marks activity, and
 * pass appends what survives to the unit's bytes.
 */
#include "inverter-sim/idledrop.h"

#include <string>

#include <gtest/gtest.h>

namespace brevanto::sim {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A fixed base, so each piece's time is an exact offset from the traffic marked at kStart.
const SteadyTime kStart = SteadyTime{} + seconds(1000);

std::vector<uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

// What reaches the unit of each piece, sent at its time after kStart.
std::string passed(IdleDrop& drop,
                   const std::vector<std::pair<milliseconds, std::string>>& pieces) {
    std::vector<uint8_t> toUnit;
    // Each piece is passed with its own time and appended in order to the same output.
    for (const auto& [after, text] : pieces) {
        drop.pass(bytesOf(text), kStart + after, toUnit);
    }
    return {toUnit.begin(), toUnit.end()};
}

TEST(InverterSimIdleDrop, TheFirstCommandAfterTheIdleTimeIsLostAndTheNextGoesThrough) {
    struct Case {
        const char* what;
        std::vector<std::pair<milliseconds, std::string>> pieces;
        std::string reaching;
    };
    // At 59 999 ms the gap is under the 60 s idle time, so QID passes. At exactly 60 000 ms the
    // gap counts as idle, so QID is lost and QMOD passes. A lost command split over pieces is
    // dropped across them up to its CR. In the last case B passes at 60 001 ms, and C at 120 001
    // ms is exactly 60 s after it, so C is lost.
    const Case cases[] = {
        {"busy", {{milliseconds(59'999), "QID\r"}}, "QID\r"},
        {"idle exactly the time", {{milliseconds(60'000), "QID\rQMOD\r"}}, "QMOD\r"},
        {"the lost command in pieces",
         {{milliseconds(61'000), "QP"},
          {milliseconds(61'010), "IGS\rQM"},
          {milliseconds(61'020), "OD\r"}},
         "QMOD\r"},
        {"idle again later",
         {{milliseconds(60'000), "A\r"},
          {milliseconds(60'001), "B\r"},
          {milliseconds(120'001), "C\rD\r"}},
         "B\rD\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh drop for each case, marked busy at kStart.
        IdleDrop drop(seconds(60));
        drop.traffic(kStart);
        EXPECT_EQ(passed(drop, c.pieces), c.reaching);
    }
}

TEST(InverterSimIdleDrop, TrafficFromTheUnitKeepsTheBridgeAwake) {
    IdleDrop drop(seconds(60));
    drop.traffic(kStart);
    drop.traffic(kStart + seconds(50));
    // The piece comes 100 s after kStart but only 50 s after the last traffic, so the link is not
    // idle.
    EXPECT_EQ(passed(drop, {{milliseconds(100'000), "QID\r"}}), "QID\r");
}

TEST(InverterSimIdleDrop, WithoutAnIdleTimeNothingIsLost) {
    IdleDrop drop(std::nullopt);
    // With no idle time, even a piece a day later goes through.
    EXPECT_EQ(passed(drop, {{milliseconds(86'400'000), "QID\r"}}), "QID\r");
}

}  // namespace
}  // namespace brevanto::sim
