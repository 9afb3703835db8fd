/*
 * Tests EnergyLog, which keeps one CSV file per month with a line per day of energy counters and
 * running totals. During a run, checkpoint hands the day's line to the background writer, which
 * updates the run's own line in place, and Write replaces that line at once and reports whether it
 * succeeded; Load restores today's counters when a run restarts. Name picks the month's file and
 * returns the month, and durable gives the counters the disk is known to hold. settle drains the
 * writer and runs its queued outcomes, so file contents and messages are checked only after it.
 */
#include "store/energylog.h"

#include <optional>
#include <string>
#include <vector>

#include "energyfixture.h"

namespace brevanto::testing {
namespace {

using Texts = std::vector<std::string>;

// Three days across a month end, so one run moves from March's file to April's.
constexpr LocalDate kMarch30{2015, 3, 30};
constexpr LocalDate kMarch31{2015, 3, 31};
constexpr LocalDate kApril1{2015, 4, 1};
constexpr const char* kMarchFile = "Log/LogEnergy/2015/3/EnergyLog_3-2015.csv";
// A line is the date in the fixture's format, three day counters and the solar total with three
// decimals, then the line total; kMarch31Line is what line(kMarch31, 1.5) writes.
constexpr const char* kMarch30Line = "30/03/2015,9.000,1.000,0.900,1232.000,88.000\r\n";
constexpr const char* kMarch31Line = "31/03/2015,1.500,0.250,0.200,1234.567,89.000\r\n";
constexpr const char* kReadFailure = "Error reading Energy log file.";
constexpr const char* kWriteFailure = "Error writing Energy Log.";

// Only the solar counter and solar total vary; line counters 0.25 and 0.2 and line total 89 are
// fixed, so 1.5 prints as 1.500 in the first counter.
EnergyLine line(const LocalDate& date, double solar, double totalSolar = 1234.567) {
    return {date, {solar, 0.25, 0.2}, totalSolar, 89};
}

class EnergyLogTest : public EnergyFixture {
protected:
    std::filesystem::path march() const { return dir / kMarchFile; }
    // The month's file as an earlier run left it.
    void placeMarch(std::string_view content) const {
        std::filesystem::create_directories(march().parent_path());
        writeFile(march(), content);
    }

    EnergyLog log{services, writer};
};

TEST_F(EnergyLogTest, TheDayChangeEndsMarchsFileAndStartsAprils) {
    placeMarch(kMarch30Line);
    EXPECT_EQ(log.Name(kMarch31), "3");
    EXPECT_EQ(log.currentPath(), kMarchFile);
    // Not settled before Write, yet after the drain below March's file ends with the Write's 1.5
    // line and holds no 1.4 line.
    log.checkpoint(line(kMarch31, 1.4));
    ASSERT_TRUE(log.Write(line(kMarch31, 1.5)));

    EXPECT_EQ(log.Name(kApril1), "4");
    EXPECT_EQ(log.EnergyMonth(), "4");
    EXPECT_EQ(log.currentPath(), "Log/LogEnergy/2015/4/EnergyLog_4-2015.csv");
    // After the day change empty clears the table, and the caption names the new month.
    log.empty();
    EXPECT_EQ(log.table().caption(), "Month = 4 (updated at midnight)");
    EXPECT_EQ(log.table().rows().rowCount(), 0u);
    log.checkpoint(line(kApril1, 0.1, 1234.667));
    settle();
    EXPECT_EQ(readFile(march()), std::string(kMarch30Line) + kMarch31Line);
    EXPECT_EQ(readFile(dir.path() / log.currentPath()),
              "01/04/2015,0.100,0.250,0.200,1234.667,89.000\r\n");
}

TEST_F(EnergyLogTest, TheRunsCheckpointLineIsUpdatedInPlaceAndTheFinalWriteReplacesIt) {
    placeMarch(kMarch30Line);
    log.Name(kMarch31);
    log.checkpoint(line(kMarch31, 1.0));
    settle();
    EXPECT_EQ(readFile(march()),
              std::string(kMarch30Line) + "31/03/2015,1.000,0.250,0.200,1234.567,89.000\r\n");
    log.checkpoint(line(kMarch31, 1.2));
    settle();
    EXPECT_EQ(readFile(march()),
              std::string(kMarch30Line) + "31/03/2015,1.200,0.250,0.200,1234.567,89.000\r\n");

    // Any write from here on would replace the marker.
    writeFile(march(), "marker");
    log.checkpoint(line(kMarch31, 1.2));
    settle();
    EXPECT_EQ(readFile(march()), "marker");

    // The final Write rebuilds the file from the earlier line and this run's line, dropping the
    // marker.
    ASSERT_TRUE(log.Write(line(kMarch31, 1.5)));
    EXPECT_EQ(readFile(march()), std::string(kMarch30Line) + kMarch31Line);
}

TEST_F(EnergyLogTest, ARunKilledAfterACheckpointRestartsWithItsCounters) {
    placeMarch(kMarch30Line);
    log.Name(kMarch31);
    log.checkpoint(line(kMarch31, 1.5));
    settle();

    // A second log on the same services and writer stands for a restart after the first run was
    // killed.
    EnergyLog restarted{services, writer};
    restarted.Name(kMarch31);
    const EnergyLog::Loaded loaded = restarted.Load(kMarch31);
    EXPECT_TRUE(loaded.read);
    EXPECT_EQ(loaded.today, (DayEnergy{1.5, 0.25, 0.2}));
    const LogTable& table = restarted.table();
    EXPECT_EQ(table.titles(),
              (Texts{"Date", "Sol. Energy", "Line. Energy (app)", "Line Energy (act)",
                     "Total Solar Energy", "Total Line Energy"}));
    EXPECT_EQ(table.caption(), "Month = 3 (updated at midnight)");
    // Two rows give "Lines = 3".
    EXPECT_EQ(table.countLabel(), "Lines = 3");
    EXPECT_EQ(table.rows().line(1), "31/03/2015,1.500,0.250,0.200,1234.567,89.000");

    // The killed run's last line stays as that run's end.
    restarted.checkpoint(line(kMarch31, 1.7));
    settle();
    EXPECT_EQ(readFile(march()), std::string(kMarch30Line) + kMarch31Line +
                                     "31/03/2015,1.700,0.250,0.200,1234.567,89.000\r\n");
    EXPECT_TRUE(prompts.warnings().empty());
}

// What other programs are given of the day's counters must never be more
// than a restart after a kill loads back.
TEST_F(EnergyLogTest, TheDurableCountersAreWhatARestartLoads) {
    // Counters a fresh run would load for 31 March, to compare with durable.
    const auto restarted = [this] {
        EnergyLog fresh{services, writer};
        fresh.Name(kMarch31);
        return fresh.Load(kMarch31).today;
    };
    placeMarch(std::string(kMarch30Line) + kMarch31Line);
    log.Name(kMarch31);
    EXPECT_EQ(log.durable(), std::nullopt);
    log.Load(kMarch31);
    EXPECT_EQ(log.durable(), (DatedEnergy{kMarch31, {1.5, 0.25, 0.2}}));

    // Before settling durable still shows the loaded 1.5; afterwards it shows 1.6, the value as
    // written with three decimals, which is also what a restart reads.
    log.checkpoint(line(kMarch31, 1.6004));
    EXPECT_EQ(log.durable(), (DatedEnergy{kMarch31, {1.5, 0.25, 0.2}}));
    settle();
    EXPECT_EQ(log.durable(), (DatedEnergy{kMarch31, {1.6, 0.25, 0.2}}));
    EXPECT_EQ(log.durable()->day, restarted());

    // A line the disk refused is not what a restart finds.
    std::filesystem::remove(march());
    // A directory at the file's path makes every write fail.
    std::filesystem::create_directory(march());
    log.checkpoint(line(kMarch31, 1.7));
    settle();
    EXPECT_FALSE(log.Write(line(kMarch31, 1.8)));
    // Both the checkpoint and Write failed, so durable stays at the last value the disk took.
    EXPECT_EQ(log.durable(), (DatedEnergy{kMarch31, {1.6, 0.25, 0.2}}));

    std::filesystem::remove(march());
    ASSERT_TRUE(log.Write(line(kMarch31, 1.9)));
    EXPECT_EQ(log.durable(), (DatedEnergy{kMarch31, {1.9, 0.25, 0.2}}));
    EXPECT_EQ(log.durable()->day, restarted());
}

TEST_F(EnergyLogTest, LoadRestoresOnlyTodaysCountersAndRefusesWhatDoesNotRead) {
    struct Case {
        const char* name;
        std::optional<std::string> content;
        bool read;
        std::optional<DayEnergy> today;
        std::size_t rows;
        bool keptAside = false;  // a torn last line
    };
    const DayEnergy restored{1.5, 0.25, 0.2};
    const std::string march31 = kMarch31Line;
    const std::string withoutEnd = march31.substr(0, march31.size() - 2);
    // Expectations per file: a missing file is not read and says nothing; a later day's line after
    // today's or a row with extra cells still restores today; empty counters restore nothing; a
    // date in another format or a counter that is no number makes the read fail with a warning.
    const Case cases[] = {
        {"missing file", std::nullopt, false, std::nullopt, 0},
        {"empty file", "", true, std::nullopt, 0},
        {"today's line", std::string(kMarch30Line) + kMarch31Line, true, restored, 2},
        {"yesterday's line", kMarch30Line, true, std::nullopt, 1},
        {"torn last line", march31 + "31/03/2015,1.7", true, restored, 1, true},
        {"a whole last line without its end", kMarch30Line + withoutEnd, true, restored, 2},
        // A clock that went back wrote a later day's line after today's.
        {"a later day's line after today's", march31 + "01/04/2015,0.100,0,0,1234.667,89\r\n", true,
         restored, 2},
        {"no counters", "31/03/2015,,,,1234.567,89.000\r\n", true, std::nullopt, 1},
        {"too many cells", "31/03/2015,1.5,0.25,0.2,1234.567,89,7\r\n", true, restored, 1},
        {"another date format", "2015-03-31,1.500,0.250,0.200,1234.567,89.000\r\n", false,
         std::nullopt, 1},
        {"counter not a number", "31/03/2015,1.500,lots,0.200,1234.567,89.000\r\n", false,
         std::nullopt, 1},
    };
    for (const Case& c : cases) {
        // Each case starts from no energy files and builds its own log, prompts and journal.
        std::filesystem::remove_all(dir / "Log/LogEnergy");
        if (c.content) {
            placeMarch(*c.content);
        }
        RecordingPrompts casePrompts;
        RecordingEventSink caseEvents;
        const Services caseServices{clock, format, casePrompts, mainThread, caseEvents, dir.path()};
        EnergyLog fresh{caseServices, writer};
        fresh.Name(kMarch31);
        const EnergyLog::Loaded loaded = fresh.Load(kMarch31);
        EXPECT_EQ(loaded.read, c.read) << c.name;
        EXPECT_EQ(loaded.today, c.today) << c.name;
        EXPECT_EQ(fresh.table().rows().rowCount(), c.rows) << c.name;
        // Only a file that exists but cannot be read warns the user and logs the read failure.
        const bool refused = c.content && !c.read;
        EXPECT_EQ(casePrompts.warnings(), refused ? Texts{kReadFailure} : Texts{}) << c.name;
        const Texts aside{
            "A torn last line of Log/LogEnergy/2015/3/EnergyLog_3-2015.csv was kept "
            "in Log/LogEnergy/2015/3/EnergyLog_3-2015.csv.torn-2015-03-31."};
        EXPECT_EQ(caseEvents.messages(), refused       ? Texts{kReadFailure}
                                         : c.keptAside ? aside
                                                       : Texts{})
            << c.name;
        // The label is checked only when a file existed.
        if (c.content) {
            EXPECT_EQ(fresh.table().countLabel(), "Lines = " + std::to_string(c.rows + 1))
                << c.name;
        }
    }
}

TEST_F(EnergyLogTest, AFailedWriteSaysSoAndTheNextWriteStillCarriesItsLine) {
    log.Name(kMarch30);
    const std::filesystem::path month = march().parent_path();
    std::filesystem::remove_all(month);
    // A file where the month's folder belongs makes the Write fail with a warning.
    writeFile(month, "a file where the month's folder belongs");
    EXPECT_FALSE(log.Write(line(kMarch30, 9)));
    EXPECT_EQ(prompts.warnings(), Texts{kWriteFailure});
    log.checkpoint(line(kMarch31, 1.0));
    settle();
    log.checkpoint(line(kMarch31, 1.1));
    settle();
    // Two failed checkpoints leave a single journal line.
    EXPECT_EQ(events.messages(), Texts{"Cannot save " + std::string(kMarchFile) + "."});

    std::filesystem::remove(month);
    std::filesystem::create_directory(month);
    // Once the folder is back, the Write still carries the 30 March line that failed earlier, with
    // the fixed counters of line(), before 31 March.
    ASSERT_TRUE(log.Write(line(kMarch31, 1.5)));
    EXPECT_EQ(readFile(march()),
              "30/03/2015,9.000,0.250,0.200,1234.567,89.000\r\n" + std::string(kMarch31Line));
}

TEST_F(EnergyLogTest, AFileTooBigToReadIsLeftAlone) {
    std::string huge;
    // Grows the file to just over 16 MiB with whole lines.
    while (huge.size() <= 16 * 1024 * 1024) {
        huge += kMarch30Line;
    }
    placeMarch(huge);
    log.Name(kMarch31);
    EXPECT_FALSE(log.Load(kMarch31).read);
    log.checkpoint(line(kMarch31, 1.0));
    settle();
    EXPECT_FALSE(log.Write(line(kMarch31, 1.5)));
    // A file Load refused is never overwritten: the checkpoint and Write both fail and the size is
    // unchanged.
    EXPECT_EQ(std::filesystem::file_size(march()), huge.size());
    EXPECT_EQ(prompts.warnings(), (Texts{kReadFailure, kWriteFailure}));
    EXPECT_EQ(events.messages(),
              (Texts{kReadFailure, "Cannot save " + std::string(kMarchFile) + "."}));
}

TEST_F(EnergyLogTest, WithoutItsFolderTheMonthsFileGoesToTheWorkingFolder) {
    // A file in place of Log sends the month's file to the working folder under an emergency name,
    // with a message to the user, and Write then goes there.
    std::filesystem::remove(dir / "Log");
    writeFile(dir / "Log", "a file where the Log folder belongs");
    EXPECT_EQ(log.Name(kMarch31), "3");
    EXPECT_EQ(log.currentPath(), "EmergencyNameEnergy3-2015.csv");
    EXPECT_EQ(
        prompts.messages(),
        Texts{"Cannot create Directory for Energy log file. Current directory will be used."});
    ASSERT_TRUE(log.Write(line(kMarch31, 1.5)));
    EXPECT_EQ(readFile(dir / "EmergencyNameEnergy3-2015.csv"), kMarch31Line);
}

}  // namespace
}  // namespace brevanto::testing
