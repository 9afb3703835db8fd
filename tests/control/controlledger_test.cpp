// The ledger keeps the day's count and the held codes across a restart.
#include "control/controlledger.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace brevanto {
namespace {

constexpr LocalDate kToday{2026, 12, 14};
constexpr LocalDate kTomorrow{2026, 12, 15};

TEST(ControlLedger, TheDaysCountAndTheHoldsSurviveARestart) {
    testing::TempDir dir;
    const auto file = dir.path() / "control-ledger.txt";
    {
        ControlLedger ledger(file);
        ledger.load();  // no file yet: a fresh start
        EXPECT_EQ(ledger.writesOn(kToday), 0);
        ledger.countWrite(kToday);
        ledger.countWrite(kToday);
        ledger.countWrite(kToday);
        // Three writes counted and one taken back leaves 2, which the reload below must show.
        ledger.uncountWrite(kToday);
        ledger.hold("POP02");
        ledger.setHeldUnder("standard");
        ASSERT_TRUE(ledger.save());
    }
    // A second ledger on the same file stands for the restart; the first was saved and destroyed
    // in the block above.
    ControlLedger again(file);
    again.load();
    EXPECT_EQ(again.writesOn(kToday), 2);
    EXPECT_EQ(again.writesOn(kTomorrow), 0);
    EXPECT_TRUE(again.held("POP02"));
    EXPECT_FALSE(again.held("POP01"));
    EXPECT_EQ(again.heldUnder(), "standard");
    // A new day starts from nothing.
    again.countWrite(kTomorrow);
    EXPECT_EQ(again.writesOn(kTomorrow), 1);
    EXPECT_EQ(again.writesOn(kToday), 0);
}

TEST(ControlLedger, ADamagedLineIsSkipped) {
    testing::TempDir dir;
    const auto file = dir.path() / "control-ledger.txt";
    // Every line is damaged except the last: an impossible date, a held with no code, a count that
    // is no number, and an unknown word. Only the code on the last line is taken, and today's
    // count stays 0.
    std::ofstream(file) << "writes 2026-13-40 7\nheld\nwrites 2026-12-14 x\ngarbage\nheld PCP01\n";
    ControlLedger ledger(file);
    ledger.load();
    EXPECT_EQ(ledger.writesOn(kToday), 0);
    EXPECT_EQ(ledger.holds(), std::set<std::string>{"PCP01"});
}

TEST(ControlLedger, AFolderThatCannotBeWrittenIsSaid) {
    // The folder does not exist, so save reports failure. The count kept in memory is not lost by
    // the failed save.
    ControlLedger ledger("/nonexistent-folder/control-ledger.txt");
    ledger.countWrite(kToday);
    EXPECT_FALSE(ledger.save());
    EXPECT_EQ(ledger.writesOn(kToday), 1);
}

}  // namespace
}  // namespace brevanto
