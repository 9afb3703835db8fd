// The day's files of the built program against the simulator: across
// midnight under a shifted clock, and after a kill.
#include <algorithm>
#include <csignal>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/freeport.h"
#include "support/programprocess.h"
#include "support/simprocess.h"
#include "support/simsettings.h"
#include "support/steppedclock.h"
#include "support/tempdir.h"
#include "support/waituntil.h"
#include "todaysfiles.h"

namespace brevanto {
namespace {

using testing::ProgramProcess;
using testing::readFile;
using testing::SimProcess;
using testing::SteppedClock;
using testing::TempDir;
using testing::waitUntil;

using testing::kLibFaketime;

std::string settingsFor(const SimProcess& sim) {
    return std::string(testing::kAutoConnectToCom1) +
           "[LogIn]\nLogBasic=1\nLogComputed=1\nLogEvent=1\nLogEnergy=1\n"
           "[Http]\nPort=0\n[Ports]\nCOM1=" +
           sim.linkPath().string() + "\n";
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Only the wall clock is shifted: the timers run on the monotonic clock.
TEST(DailyFilesProgramTest, AcrossMidnightTheEndedDaysFilesAreOnTheDisk) {
    TempDir folder;
    SimProcess sim;
    testing::writeFile(folder / "brevanto.INI", settingsFor(sim));
    const std::filesystem::path march = folder.path() / "Log/LogEnergy/2015/3/EnergyLog_3-2015.csv";
    ProgramProcess program(BREVANTO_PROGRAM_PATH, folder.path(),
                           {{"LD_PRELOAD", kLibFaketime},
                            {"FAKETIME", "@2015-03-31 23:59:50"},
                            {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                            {"TZ", "UTC"},
                            {"LC_ALL", "C"}});
    ASSERT_TRUE(program.waitUntilHandling(SIGTERM));
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(march); }, testing::pauseBriefly,
                          std::chrono::seconds(40)));
    program.sendSignal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);

    const std::string energy = readFile(march);
    EXPECT_TRUE(energy.starts_with("03/31/2015,")) << energy;
    const std::string basic =
        readFile(folder / "Log/LogVariables/2015/3/31/BasicLog_31-3-2015.csv");
    EXPECT_GE(lineCount(basic), 1U) << basic;
    EXPECT_NE(readFile(folder / "Log/LogEvent/2015/3/31/EventLog31-3-2015.txt").find("Connected"),
              std::string::npos);
    EXPECT_TRUE(
        std::filesystem::exists(folder / "Log/LogVariables/2015/4/1/BasicLog_1-4-2015.csv"));
    EXPECT_TRUE(std::filesystem::exists(folder / "Log/LogEnergy/2015/4/EnergyLog_4-2015.csv"));
    EXPECT_NE(readFile(folder / "Log/EnergyTotalSolar.csv").find(",04/01/2015,"),
              std::string::npos);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         from = end + 1, end = text.find('\n', from)) {
        lines.push_back(text.substr(from, end - from));
    }
    return lines;
}

// Every line of `before` is still in `after`, in its order.
bool keepsEveryLine(const std::string& before, const std::string& after) {
    const std::vector<std::string> kept = linesOf(after);
    std::size_t at = 0;
    for (const std::string& line : linesOf(before)) {
        const auto found =
            std::find(kept.begin() + static_cast<std::ptrdiff_t>(at), kept.end(), line);
        if (found == kept.end()) {
            return false;
        }
        at = static_cast<std::size_t>(found - kept.begin()) + 1;
    }
    return true;
}

// A clock that ran ahead across midnight, corrected back by NTP, and then
// the true midnight: each day change lands in a day already logged, and
// every row and journal line of both days is still on the disk afterwards.
TEST(DailyFilesProgramTest, AClockSteppedBackAcrossMidnightLosesNoRowOrLine) {
    TempDir folder;
    SimProcess sim;
    const int port = testing::unusedPort();
    testing::writeFile(folder / "brevanto.INI",
                       std::string(testing::kAutoConnectToCom1) +
                           "[LogIn]\nLogBasic=1\nLogComputed=1\nLogEvent=1\nLogEnergy=1\n"
                           "[Http]\nPort=" +
                           std::to_string(port) + "\n[Ports]\nCOM1=" + sim.linkPath().string() +
                           "\n");
    const std::filesystem::path basic31 =
        folder.path() / "Log/LogVariables/2015/3/31/BasicLog_31-3-2015.csv";
    const std::filesystem::path journal31 =
        folder.path() / "Log/LogEvent/2015/3/31/EventLog31-3-2015.txt";
    const std::filesystem::path journal1 =
        folder.path() / "Log/LogEvent/2015/4/1/EventLog1-4-2015.txt";
    const auto visit = [port] {
        return testing::runToExit({"curl", "-sf", "-o", "/dev/null", "--max-time", "2",
                                   "http://127.0.0.1:" + std::to_string(port) + "/"})
                   .exitStatus == 0;
    };
    SteppedClock clock("2015-03-31 23:59:52");
    ProgramProcess program(BREVANTO_PROGRAM_PATH, folder.path(), clock.environment());
    ASSERT_TRUE(program.waitUntilHandling(SIGTERM));
    // The 31st: connected, its first row taken.
    ASSERT_TRUE(waitUntil([&] { return lineCount(readFile(basic31)) >= 1; }, testing::pauseBriefly,
                          std::chrono::seconds(40)));
    const std::string rows31 = readFile(basic31);
    // Ahead across midnight into the 1st, where a visit is journaled.
    ASSERT_TRUE(
        waitUntil([&] { return readFile(journal31).find("Connected") != std::string::npos; },
                  testing::pauseBriefly, std::chrono::seconds(40)));
    ASSERT_TRUE(visit());

    // Corrected back into the 31st; then the true midnight into the 1st.
    clock.stepTo("2015-03-31 23:59:55");
    ASSERT_TRUE(waitUntil(
        [&] {
            return readFile(journal31).find("Clock went back from") != std::string::npos &&
                   readFile(journal1).find("requested webpage") != std::string::npos;
        },
        testing::pauseBriefly, std::chrono::seconds(40)));
    program.sendSignal(SIGTERM);
    ASSERT_EQ(program.waitForExit(), 0);

    EXPECT_TRUE(keepsEveryLine(rows31, readFile(basic31))) << readFile(basic31);
    const std::string events31 = readFile(journal31);
    EXPECT_NE(events31.find("Connected"), std::string::npos) << events31;
    EXPECT_NE(events31.find("Clock went back from"), std::string::npos) << events31;
    EXPECT_NE(readFile(journal1).find("requested webpage"), std::string::npos);
    // One line per day's end and per run's end; each day's later line goes
    // on from its earlier one.
    for (const char* month : {"Log/LogEnergy/2015/3/EnergyLog_3-2015.csv",
                              "Log/LogEnergy/2015/4/EnergyLog_4-2015.csv"}) {
        const std::vector<std::string> lines = linesOf(readFile(folder / month));
        EXPECT_EQ(lines.size(), 2U) << month;
        for (std::size_t line = 1; line < lines.size(); ++line) {
            const auto solar = [](const std::string& text) {
                return std::stod(text.substr(text.find(',') + 1));
            };
            EXPECT_GE(solar(lines[line]), solar(lines[line - 1])) << lines[line];
        }
    }
}

// A minute is what a checkpoint may take to reach the disk.
TEST(DailyFilesProgramTest, AfterSigkillTheNextStartContinuesTheDay) {
    TempDir folder;
    SimProcess sim;
    testing::writeFile(folder / "brevanto.INI", settingsFor(sim));
    const auto basic = folder.path() / testing::todaysLogFile("LogVariables", "BasicLog_", ".csv");
    const auto journal = folder.path() / testing::todaysLogFile("LogEvent", "EventLog", ".txt");
    const auto totals = folder.path() / "Log/EnergyTotalSolar.csv";
    {
        ProgramProcess program(BREVANTO_PROGRAM_PATH, folder.path());
        ASSERT_TRUE(
            waitUntil([&] { return std::filesystem::exists(basic); }, testing::pauseBriefly));
        ASSERT_TRUE(waitUntil(
            [&] { return std::filesystem::exists(totals) && std::filesystem::exists(journal); },
            testing::pauseBriefly, std::chrono::seconds(90)));
        program.sendSignal(SIGKILL);
        ASSERT_EQ(program.waitForExit(), 128 + SIGKILL);
    }
    const std::string rowsBefore = readFile(basic);
    ASSERT_GE(lineCount(rowsBefore), 1U);
    ASSERT_NE(readFile(journal).find("Connected"), std::string::npos);

    ProgramProcess again(BREVANTO_PROGRAM_PATH, folder.path());
    ASSERT_TRUE(again.waitUntilHandling(SIGTERM));
    ASSERT_TRUE(waitUntil([&] { return lineCount(readFile(basic)) > lineCount(rowsBefore); },
                          testing::pauseBriefly));
    again.sendSignal(SIGTERM);
    ASSERT_EQ(again.waitForExit(), 0);
    // The killed run's rows and journal are still there, the new run's follow.
    EXPECT_TRUE(readFile(basic).starts_with(rowsBefore));
    const std::string lines = readFile(journal);
    EXPECT_NE(lines.find("Connected"), lines.rfind("Connected"));
}

}  // namespace
}  // namespace brevanto
