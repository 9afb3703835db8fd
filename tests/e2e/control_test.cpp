// The program as an owner runs it with control of the unit's settings: off
// by default whatever the schedules say, and on, a schedule switching the
// output priority at its time under a stepped clock, each change read back
// and journaled, the day's limit stopping the one too many. The simulator
// counts what reached the unit's memory.
#include <string>

#include <gtest/gtest.h>

#include "headlessrun.h"
#include "support/freeport.h"
#include "support/simprocess.h"
#include "support/steppedclock.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

using testing::SteppedClock;

// SBU through the night, solar first by day; the simulated unit starts in SBU.
constexpr const char* kTimeRule =
    "[Control]\nTimeRule=1\nTimeRuleFrom=18:00\nTimeRuleTo=07:00\nTimeRuleInside=SBU\n"
    "TimeRuleOutside=Solar first\n";

constexpr const char* kToSolarFirst =
    "Inverter setting changed: Output source priority SBU -> Solar first (POP01, from a "
    "schedule), confirmed by reading it back.";
constexpr const char* kToSbu =
    "Inverter setting changed: Output source priority Solar first -> SBU (POP02, from a "
    "schedule), confirmed by reading it back.";

bool says(const testing::HeadlessRun& program, const std::string& line) {
    return testing::waitUntil([&] { return program.output().find(line) != std::string::npos; },
                              testing::pauseBriefly, std::chrono::seconds(60));
}

class ControlProgramTest : public ::testing::Test {
protected:
    testing::TempDir folder;
    testing::SimProcess sim;
    const int port = testing::unusedPort();
};

TEST_F(ControlProgramTest, OffByDefaultTheSchedulesSendNothing) {
    testing::HeadlessRun program(folder.path(), sim, port, kTimeRule);
    // Once the unit has refused QMN twice, readings have followed the first
    // read of its settings: a schedule that could act would have.
    ASSERT_TRUE(says(program, "The inverter refuses QMN"));
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=0 unchanged=0");
    EXPECT_EQ(program.output().find("Inverter setting"), std::string::npos) << program.output();
}

TEST_F(ControlProgramTest, AScheduleSwitchesThePriorityAtItsTime) {
    SteppedClock clock("2026-12-14 17:58:00");
    testing::HeadlessRun program(folder.path(), sim.linkPath().string(), port,
                                 std::string(kTimeRule) + "Enabled=1\nHttpsPort=0\n",
                                 clock.environment());
    ASSERT_TRUE(says(program, kToSolarFirst)) << program.output();
    clock.stepTo("2026-12-14 18:00:05");
    ASSERT_TRUE(says(program, kToSbu)) << program.output();
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=2 unchanged=0");
}

TEST_F(ControlProgramTest, TheDaysLimitStopsTheOneTooMany) {
    SteppedClock clock("2026-12-14 17:58:00");
    testing::HeadlessRun program(
        folder.path(), sim.linkPath().string(), port,
        std::string(kTimeRule) + "Enabled=1\nHttpsPort=0\nDailyWriteLimit=1\n",
        clock.environment());
    ASSERT_TRUE(says(program, kToSolarFirst)) << program.output();
    clock.stepTo("2026-12-14 18:00:05");
    ASSERT_TRUE(says(program,
                     "Inverter setting not sent: Output source priority Solar first -> SBU (from a "
                     "schedule): today's limit of 1 setting commands is reached ([Control] "
                     "DailyWriteLimit)."))
        << program.output();
    EXPECT_EQ(sim.command("eeprom"), "eeprom writes=1 unchanged=0");
}

}  // namespace
}  // namespace brevanto
