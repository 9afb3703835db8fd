/*
 * Tests how EnergyTotals reads the running totals and their start date from the last line of
 * Log/EnergyTotalSolar.csv, and how it writes them back with Write or checkpoint. Each test seeds
 * or damages the file with writeFile and runs a store over the fixture's services and writer. It
 * then checks the file, TotalsSince, durable() and the warnings and events the fixture records.
 * Read decides the start date and whether an unreadable file must be set aside before the first
 * write. Checkpoint results are checked only after settle().
 */
#include "store/energytotals.h"

#include <string>
#include <vector>

#include "energyfixture.h"

namespace brevanto::testing {
namespace {

using Texts = std::vector<std::string>;

// The day passed to Read and to same-day writes; kTomorrow stands in for the day change.
constexpr LocalDate kToday{2015, 3, 7};
constexpr LocalDate kTomorrow{2015, 3, 8};
// A well-formed line ending in CR LF: start date, last write's date, then two totals with three
// decimals. Read gives Totals{1234.567, 89} and takes TotalsSince from the first field.
constexpr const char* kExample = "01/06/2013,07/03/2015,1234.567,89.000\r\n";
// A failed Read shows this same text both in the warning box and as an event.
constexpr const char* kReadFailure = "Error reading Total Energy Log.";
// Only Write puts this in the box; a failed checkpoint logs kCannotSave as an event instead.
constexpr const char* kWriteFailure = "Error writing Total Energy Log.";
constexpr const char* kCannotSave = "Cannot save Log/EnergyTotalSolar.csv.";

// Its totals member has not read anything yet; cases that need a clean store build their own,
// named fresh.
class EnergyTotalsTest : public EnergyFixture {
protected:
    std::filesystem::path file() const { return dir.path() / EnergyTotals::path(); }
    // Where an unreadable file is moved: its name, the marker and a day suffix, with "-2" and so
    // on added when that name is taken.
    std::filesystem::path aside(const char* suffix) const {
        return dir.path() / (std::string("Log/EnergyTotalSolar.csv.unreadable-") + suffix);
    }

    EnergyTotals totals{services, writer};
};

TEST_F(EnergyTotalsTest, TheFilesLastLineGivesTheTotalsAndTheDateTheyCountFrom) {
    std::string manyLines;
    // 20000 older lines show that only the last line counts, however long the file grows.
    for (int n = 0; n < 20000; ++n) {
        manyLines += "01/01/2010,01/01/2011,1.000,2.000\r\n";
    }
    // Only the last line with content counts: trailing blank or whitespace-only lines are skipped,
    // and a final CR LF is optional.
    const std::string cases[] = {
        kExample,
        std::string("01/01/2010,01/01/2011,1.000,2.000\r\n") + kExample,
        std::string(kExample) + "\r\n  \r\n",
        "01/06/2013,07/03/2015,1234.567,89.000",
        manyLines + kExample,
    };
    for (const std::string& content : cases) {
        writeFile(file(), content);
        // A new store for each case, so nothing from the previous read carries over.
        EnergyTotals fresh{services, writer};
        EXPECT_EQ(fresh.Read(kToday), (Totals{1234.567, 89})) << content.substr(0, 80);
        EXPECT_EQ(fresh.TotalsSince(), "01/06/2013") << content.substr(0, 80);
    }
    EXPECT_TRUE(prompts.warnings().empty());
    EXPECT_TRUE(events.messages().empty());

    ASSERT_TRUE(totals.Read(kToday));
    // Write rounds to three decimals, so 1234.5674 becomes 1234.567. It keeps the start date from
    // Read and puts the day passed in as the second field.
    ASSERT_TRUE(totals.Write({1234.5674, 90}, kTomorrow));
    EXPECT_EQ(readFile(file()), "01/06/2013,08/03/2015,1234.567,90.000\r\n");
}

TEST_F(EnergyTotalsTest, AFileThatDoesNotReadGivesTheBoxAndTheEventAndKeepsTotalsSince) {
    const std::string line = "01/06/2013,07/03/2015,1234.567,89.000";
    static constexpr char kBinary[] =
        "\x7f"
        "ELF\x02\x01\x01\0\0,\xff,1,2\r\n";
    std::string tooBig;
    // Content just over 16 MiB of valid lines, which still must not read.
    while (tooBig.size() <= 16 * 1024 * 1024) {
        tooBig += line + "\r\n";
    }
    // Each case fails: empty, blank lines only, three fields, a word or infinity as a total,
    // non-text bytes, a line padded with a MiB of spaces, and the oversized file.
    const std::string cases[] = {
        "",
        "\r\n\r\n",
        "01/06/2013,07/03/2015,1234.567\r\n",
        "01/06/2013,07/03/2015,1234.567,many\r\n",
        "01/06/2013,07/03/2015,inf,89.000\r\n",
        std::string(kBinary, sizeof kBinary - 1),
        line + std::string(1024 * 1024, ' ') + "\r\n",
        tooBig,
    };
    for (const std::string& content : cases) {
        EnergyTotals fresh{services, writer};
        writeFile(file(), kExample);
        // A good read first fixes TotalsSince, so the failed read below must leave it as it was.
        ASSERT_TRUE(fresh.Read(kToday));
        writeFile(file(), content);
        const std::size_t shown = prompts.warnings().size();
        EXPECT_EQ(fresh.Read(kToday), std::nullopt) << content.substr(0, 60);
        EXPECT_EQ(fresh.TotalsSince(), "01/06/2013");
        EXPECT_EQ(prompts.warnings().size(), shown + 1) << content.substr(0, 60);
    }
    // Each case gave exactly one box and one event, with the same text.
    EXPECT_EQ(prompts.warnings(), Texts(std::size(cases), kReadFailure));
    EXPECT_EQ(events.messages(), Texts(std::size(cases), kReadFailure));
}

// The first write may come only at the day change, and the totals it
// writes hold the day before: the file, the page and the energy mail all
// name the day the file was found missing.
TEST_F(EnergyTotalsTest, AMissingFileStartsTheTotalsOnTheDayItWasFoundMissing) {
    EXPECT_EQ(totals.Read(kToday), std::nullopt);
    // A missing file is no error and shows nothing: Read gives nullopt, but the totals start
    // today.
    EXPECT_EQ(totals.TotalsSince(), "07/03/2015");
    ASSERT_TRUE(totals.Write({1.5, 0.25}, kTomorrow));
    // The first field is the day found missing, the second the day given to Write.
    EXPECT_EQ(readFile(file()), "07/03/2015,08/03/2015,1.500,0.250\r\n");
    EXPECT_EQ(totals.TotalsSince(), "07/03/2015");
    // Removed while the program runs, the totals still count from then.
    std::filesystem::remove(file());
    ASSERT_TRUE(totals.Write({2, 0.5}, {2015, 3, 9}));
    EXPECT_EQ(readFile(file()), "07/03/2015,09/03/2015,2.000,0.500\r\n");
    EXPECT_TRUE(prompts.warnings().empty());
    EXPECT_TRUE(events.messages().empty());
}

TEST_F(EnergyTotalsTest, AnUnreadableFileGoesAsideBeforeTheFirstWriteAndOnlyThen) {
    // The file is set aside in the same way whether the first write is a Write or a checkpoint.
    for (const bool byCheckpoint : {false, true}) {
        std::filesystem::remove_all(dir / "Log");
        std::filesystem::create_directory(dir / "Log");
        writeFile(file(), "garbage");
        // An aside with the plain day suffix already exists, so the new one must take "-2".
        writeFile(aside("2015-3-8"), "an older one");
        EnergyTotals fresh{services, writer};
        ASSERT_EQ(fresh.Read(kToday), std::nullopt);
        // Read leaves an unreadable file in place and, unlike a missing file, gives no start date.
        EXPECT_EQ(readFile(file()), "garbage");
        EXPECT_EQ(fresh.TotalsSince(), "");

        // Two writes: only the first may move the file aside; the second overwrites the new good
        // file.
        for (const Totals& next : {Totals{1, 2}, Totals{3, 4}}) {
            if (byCheckpoint) {
                fresh.checkpoint(next, kTomorrow);
                settle();
            } else {
                ASSERT_TRUE(fresh.Write(next, kTomorrow));
            }
        }
        // With no start date from the bad file, the first write's day becomes the start.
        EXPECT_EQ(readFile(file()), "08/03/2015,08/03/2015,3.000,4.000\r\n") << byCheckpoint;
        EXPECT_EQ(readFile(aside("2015-3-8-2")), "garbage");
        EXPECT_EQ(readFile(aside("2015-3-8")), "an older one");
        // No "-3" aside shows the second write did not move the file again.
        EXPECT_FALSE(std::filesystem::exists(aside("2015-3-8-3")));
        EXPECT_EQ(fresh.TotalsSince(), "08/03/2015");
    }
}

// A name the system refuses, even to root: the working folder lies so deep
// that the file's path is ten short of the longest path there is, so its
// temporary name still fits and the aside name does not.
TEST_F(EnergyTotalsTest, AnUnreadableFileThatCannotGoAsideIsNeverWritten) {
    constexpr std::size_t kLongestPath = 4095;
    // Working folder length chosen so the file's path ends ten short of kLongestPath; the 1 is the
    // separator before the file path.
    const std::size_t rootLength = kLongestPath - 10 - 1 - EnergyTotals::path().native().size();
    std::filesystem::path deep = dir.path();
    // Grows the folder in components of at most 200 characters until it reaches rootLength.
    while (deep.native().size() + 1 < rootLength) {
        deep /= std::string(std::min<std::size_t>(200, rootLength - deep.native().size() - 1), 'd');
    }
    ASSERT_LE((deep / EnergyTotals::path()).native().size() + 4, kLongestPath);  // ".tmp"
    // The aside suffix adds at least 20 characters, so its name no longer fits.
    ASSERT_GT((deep / EnergyTotals::path()).native().size() + 20, kLongestPath);
    std::filesystem::create_directories(deep / "Log");
    // Same fixture services, but rooted in the deep folder.
    const Services deepServices{clock, format, prompts, mainThread, events, deep};
    writeFile(deep / EnergyTotals::path(), "garbage");
    EnergyTotals fresh{deepServices, writer};
    ASSERT_EQ(fresh.Read(kToday), std::nullopt);

    // The aside cannot be made, so Write fails and leaves the unreadable file untouched.
    EXPECT_FALSE(fresh.Write({1, 2}, kTomorrow));
    fresh.checkpoint({1, 2}, kTomorrow);
    fresh.checkpoint({3, 4}, kTomorrow);
    settle();
    EXPECT_EQ(readFile(deep / EnergyTotals::path()), "garbage");
    // Write reports in the box; the two failed checkpoints form one run and log one event.
    EXPECT_EQ(prompts.warnings(), (Texts{kReadFailure, kWriteFailure}));
    EXPECT_EQ(events.messages(), (Texts{kReadFailure, kCannotSave}));
}

TEST_F(EnergyTotalsTest, ACheckpointWritesOnlyALineThatChanged) {
    ASSERT_EQ(totals.Read(kToday), std::nullopt);
    // The first checkpoint after a missing file writes today as both start and last date.
    totals.checkpoint({1, 2}, kToday);
    settle();
    EXPECT_EQ(readFile(file()), "07/03/2015,07/03/2015,1.000,2.000\r\n");

    // Any write from here on would replace the marker.
    writeFile(file(), "marker");
    totals.checkpoint({1, 2}, kToday);
    // 2.0004 rounds to 2.000, so both lines equal the last one written and neither is written.
    totals.checkpoint({1, 2.0004}, kToday);
    settle();
    EXPECT_EQ(readFile(file()), "marker");

    // The same totals on a new day change the second field, so the line is written.
    totals.checkpoint({1, 2}, kTomorrow);
    settle();
    EXPECT_EQ(readFile(file()), "07/03/2015,08/03/2015,1.000,2.000\r\n");
    // A Write also counts as the last line written, so an equal checkpoint after it writes
    // nothing.
    ASSERT_TRUE(totals.Write({5, 6}, kTomorrow));
    writeFile(file(), "marker");
    totals.checkpoint({5, 6}, kTomorrow);
    settle();
    EXPECT_EQ(readFile(file()), "marker");
}

// What other programs are given of the totals must never be more than a
// restart after a kill reads back, or they would see them go back.
TEST_F(EnergyTotalsTest, TheDurableTotalsAreWhatARestartReadsBack) {
    // A new store reading the file, as after a kill and restart; zero totals if the read fails.
    const auto restarted = [this] {
        EnergyTotals fresh{services, writer};
        return fresh.Read(kToday).value_or(Totals{});
    };
    writeFile(file(), kExample);
    ASSERT_TRUE(totals.Read(kToday).has_value());
    EXPECT_EQ(totals.durable(), (Totals{1234.567, 89}));

    totals.checkpoint({1234.5678, 89.0004}, kToday);
    settle();
    // durable() holds the rounded line that reached the disk: 1234.5678 gives 1234.568 and 89.0004
    // gives 89.
    EXPECT_EQ(totals.durable(), (Totals{1234.568, 89}));
    EXPECT_EQ(totals.durable(), restarted());

    // Lines that never reach the disk change nothing.
    std::filesystem::remove_all(dir / "Log");
    // A file named Log makes the folder impossible to create, so every write below fails.
    writeFile(dir / "Log", "a file where the folder belongs");
    totals.checkpoint({1300, 90}, kToday);
    settle();
    // Neither the failed checkpoint nor the failed Write moves durable().
    EXPECT_FALSE(totals.Write({1301, 91}, kToday));
    EXPECT_EQ(totals.durable(), (Totals{1234.568, 89}));

    std::filesystem::remove(dir / "Log");
    std::filesystem::create_directory(dir / "Log");
    ASSERT_TRUE(totals.Write({1302, 92}, kToday));
    EXPECT_EQ(totals.durable(), (Totals{1302, 92}));
    EXPECT_EQ(totals.durable(), restarted());
}

TEST_F(EnergyTotalsTest, FailuresGiveTheBoxOrOneEventPerRunOfThem) {
    // Blocked, a file takes the folder's place; unblocked, an empty folder is made.
    const auto blockLog = [this](bool blocked) {
        std::filesystem::remove_all(dir / "Log");
        if (blocked) {
            writeFile(dir / "Log", "a file where the folder belongs");
        } else {
            std::filesystem::create_directory(dir / "Log");
        }
    };
    ASSERT_EQ(totals.Read(kToday), std::nullopt);
    blockLog(true);
    // A failed Write gives the box, not an event.
    EXPECT_FALSE(totals.Write({1, 2}, kToday));
    EXPECT_EQ(prompts.warnings(), Texts{kWriteFailure});

    totals.checkpoint({1, 3}, kToday);
    settle();
    // A second failure in the same run adds no event.
    totals.checkpoint({1, 4}, kToday);
    settle();
    EXPECT_EQ(events.messages(), Texts{kCannotSave});

    // The line that failed is tried again, though it has not changed.
    blockLog(false);
    totals.checkpoint({1, 4}, kToday);
    settle();
    EXPECT_EQ(readFile(file()), "07/03/2015,07/03/2015,1.000,4.000\r\n");
    blockLog(true);
    // After a success a failure starts a new run, so it logs a new event.
    totals.checkpoint({1, 5}, kToday);
    settle();
    EXPECT_EQ(events.messages(), (Texts{kCannotSave, kCannotSave}));
    // Checkpoint failures never add to the box.
    EXPECT_EQ(prompts.warnings(), Texts{kWriteFailure});

    // An outcome that arrives after its file's owner has gone changes nothing.
    {
        EnergyTotals gone{services, writer};
        gone.checkpoint({7, 8}, kToday);
    }
    // The failed checkpoint of the destroyed store completes here and must not be reported.
    settle();
    EXPECT_EQ(events.messages(), (Texts{kCannotSave, kCannotSave}));
}

}  // namespace
}  // namespace brevanto::testing
