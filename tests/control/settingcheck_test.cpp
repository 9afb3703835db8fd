// What may go to the unit: every setter with values inside and outside what
// the unit offers, the battery's voltages kept in order, and an unchanged
// value never sent.
#include "control/settingcheck.h"

#include <gtest/gtest.h>

namespace brevanto {
namespace {

// A PIP 4048MS as it leaves the factory in the simulator: back to grid
// 51.0 V, cut-off 48.0 V, bulk and float 55.3 V, utility charging 2 A,
// charging 100 A, SBU, only solar, back to battery 53.0 V.
constexpr const char* kPipRatings =
    "230.0 23.9 230.0 50.0 23.9 5500 5500 48.0 51.0 48.0 55.3 55.3 2 02 100 0 2 3 1 01 0 0 "
    "53.0 0 1";
// A larger 8 kW unit: 28 fields.
constexpr const char* kLargeRatings =
    "230.0 34.7 230.0 50.0 34.7 8000 8000 48.0 51.0 48.0 55.2 55.0 2 010 040 0 2 3 9 01 0 0 "
    "52.0 1 1 480 0 140";
// A 24 V unit: every range halved.
constexpr const char* kTwentyFourVoltRatings =
    "230.0 13.0 230.0 50.0 13.0 3000 3000 24.0 23.0 21.0 28.2 27.0 2 02 030 0 1 2 1 01 0 0 "
    "27.0 0 1";

// Builds facts from a ratings line and a fixed flags line. With lists true it adds the unit's
// lists of charging and utility charging currents; with lists false these stay empty, so the
// checks fall back on the limits of the unit's class.
InverterFacts factsOf(const char* ratings, bool lists = true) {
    InverterFacts facts;
    facts.ratings = decodeRatings(ratings);
    facts.flags = decodeFlags("EzDabjkuvxy");
    if (lists) {
        facts.chargingCurrents = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
        facts.utilityChargingCurrents = {2, 10, 20, 30, 40, 50, 60};
    }
    return facts;
}

// A setter case: its change, the unit it is checked against, whether that unit lists its currents,
// and what the check must give.
struct Case {
    const char* name;
    SettingChange change;
    const char* ratings;
    bool lists;
    // nullptr: the change may go; otherwise a piece of the refusal.
    const char* refused;
    // An empty to means the case does not check the new value's text.
    const char* to = "";
};

TEST(SettingCheck, EverySetterInsideAndOutsideWhatTheUnitOffers) {
    using enum Setter;
    // Voltages are in tenths of a volt. Back to grid at 480 equals the 48.0 V cut-off and is
    // refused, and back to battery at 500 lies below the 51.0 V back to grid and is refused. Back
    // to battery 0 stands for battery full. On the 24 V unit the back to grid range is 22.0 V to
    // 25.5 V, so 460 falls outside.
    const Case cases[] = {
        {"solar first", {OutputPriority, 1}, kPipRatings, true, nullptr, "Solar first"},
        {"SBU already", {OutputPriority, 2}, kPipRatings, true, "holds SBU already"},
        {"no output code 3", {OutputPriority, 3}, kPipRatings, true, "not one this unit offers"},
        {"negative code", {OutputPriority, -1}, kPipRatings, true, "no value"},
        {"charger utility first", {ChargerPriority, 0}, kPipRatings, true, nullptr},
        {"larger units charge no utility first",
         {ChargerPriority, 0},
         kLargeRatings,
         true,
         "not one this unit offers"},
        {"charging from the list", {ChargingCurrent, 30}, kPipRatings, true, nullptr, "30 A"},
        {"charging 110 A", {ChargingCurrent, 110}, kPipRatings, true, nullptr},
        {"charging not listed", {ChargingCurrent, 35}, kPipRatings, true, "35 A is not one"},
        {"charging past the list", {ChargingCurrent, 130}, kPipRatings, true, "130 A is not"},
        {"charging held", {ChargingCurrent, 100}, kPipRatings, true, "holds 100 A already"},
        {"no list: the small class stops at 60 A",
         {ChargingCurrent, 80},
         kPipRatings,
         false,
         "(10, 20, 30, 40, 50, 60 A)"},
        {"no list: the larger class takes 80 A",
         {ChargingCurrent, 80},
         kLargeRatings,
         false,
         nullptr},
        {"utility 10 A", {UtilityChargingCurrent, 10}, kPipRatings, true, nullptr, "10 A"},
        {"utility 15 A", {UtilityChargingCurrent, 15}, kPipRatings, true, "utility charging"},
        {"utility held", {UtilityChargingCurrent, 2}, kPipRatings, true, "holds 2 A already"},
        {"back to grid 49.0 V", {BackToGridVoltage, 490}, kPipRatings, true, nullptr, "49.0 V"},
        {"back to grid under range",
         {BackToGridVoltage, 439},
         kPipRatings,
         true,
         "outside 44.0 V to 51.0 V"},
        {"back to grid over range", {BackToGridVoltage, 511}, kPipRatings, true, "outside"},
        {"back to grid at the cut-off",
         {BackToGridVoltage, 480},
         kPipRatings,
         true,
         "must be above the Battery under voltage (48.0 V)"},
        {"battery full", {BackToBatteryVoltage, 0}, kPipRatings, true, nullptr, "Battery full"},
        {"back to battery 54.0 V", {BackToBatteryVoltage, 540}, kPipRatings, true, nullptr},
        {"back to battery under back to grid",
         {BackToBatteryVoltage, 500},
         kPipRatings,
         true,
         "must be above the Battery re-charge voltage (51.0 V)"},
        {"back to battery over range", {BackToBatteryVoltage, 581}, kPipRatings, true, "outside"},
        {"cut-off 44.0 V", {CutOffVoltage, 440}, kPipRatings, true, nullptr},
        {"cut-off over range", {CutOffVoltage, 490}, kPipRatings, true, "outside 40.0 V to 48.0 V"},
        {"cut-off held", {CutOffVoltage, 480}, kPipRatings, true, "holds 48.0 V already"},
        {"bulk 56.4 V", {BulkVoltage, 564}, kPipRatings, true, nullptr},
        {"bulk under float", {BulkVoltage, 550}, kPipRatings, true, "at least the Battery float"},
        {"bulk over range", {BulkVoltage, 585}, kPipRatings, true, "outside 48.0 V to 58.4 V"},
        {"float 54.0 V", {FloatVoltage, 540}, kPipRatings, true, nullptr},
        {"float over bulk", {FloatVoltage, 560}, kPipRatings, true, "at most the Battery bulk"},
        {"24 V: back to grid 22.5 V",
         {BackToGridVoltage, 225},
         kTwentyFourVoltRatings,
         true,
         nullptr},
        {"24 V: back to grid 46.0 V",
         {BackToGridVoltage, 460},
         kTwentyFourVoltRatings,
         true,
         "outside 22.0 V to 25.5 V"},
        {"buzzer on", {Flag, 1, 'a'}, kPipRatings, true, nullptr, "Enabled"},
        {"fault codes on already", {Flag, 1, 'z'}, kPipRatings, true, "holds Enabled already"},
        {"no such flag", {Flag, 1, 'q'}, kPipRatings, true, "no flag 'q'"},
        {"a flag is on or off", {Flag, 2, 'a'}, kPipRatings, true, "no value"},
    };
    // Each case is checked against fresh facts built from its own ratings, so no case depends on
    // another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // checkChange is given the facts directly, without the knowledge or the link.
        const CheckedChange checked = checkChange(c.change, factsOf(c.ratings, c.lists));
        if (c.refused == nullptr) {
            // The message is streamed only when the expectation fails, and that is only when a
            // refusal is present, so the dereference always has a value.
            EXPECT_FALSE(checked.refusal) << *checked.refusal;
        } else {
            ASSERT_TRUE(checked.refusal);
            // Only a piece of the refusal is matched, so a case stays valid while the rest of the
            // sentence changes.
            EXPECT_NE(checked.refusal->find(c.refused), std::string::npos) << *checked.refusal;
        }
        // When the case names a target, the checked change's to must be that text exactly: a code
        // or a number turned into the unit's words.
        if (*c.to != '\0') {
            EXPECT_EQ(checked.to, c.to);
        }
    }
}

TEST(SettingCheck, NothingGoesBeforeTheUnitHasBeenRead) {
    InverterFacts facts;
    // With no ratings at all, even a priority change is refused for the settings not yet read.
    const CheckedChange ratings = checkChange({Setter::OutputPriority, 1}, facts);
    ASSERT_TRUE(ratings.refusal);
    EXPECT_EQ(*ratings.refusal, "the unit's settings have not been read yet");
    // With ratings but no flags, a flag change is refused for the flags instead, so each kind of
    // change waits only for its own part of the facts.
    facts.ratings = decodeRatings(kPipRatings);
    const CheckedChange flags = checkChange({Setter::Flag, 1, 'a'}, facts);
    ASSERT_TRUE(flags.refusal);
    EXPECT_EQ(*flags.refusal, "the unit's flags have not been read yet");
}

TEST(SettingCheck, NamesTheChangeInTheUnitsWords) {
    const CheckedChange checked = checkChange({Setter::OutputPriority, 1}, factsOf(kPipRatings));
    // The key is the one the knowledge uses for the setting, the label is the name the journal
    // shows, and from and to are the unit's words for the old and new values.
    EXPECT_EQ(checked.key, "output_source_priority");
    EXPECT_EQ(checked.label, "Output source priority");
    EXPECT_EQ(checked.from, "SBU");
    EXPECT_EQ(checked.to, "Solar first");
    EXPECT_FALSE(checked.unchanged);
    // Asking for code 2, which the unit holds as SBU, marks the change as unchanged.
    EXPECT_TRUE(checkChange({Setter::OutputPriority, 2}, factsOf(kPipRatings)).unchanged);
}

}  // namespace
}  // namespace brevanto
