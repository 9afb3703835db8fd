/*
 * Tests DayLog, which keeps one day's sample rows in a table for a viewer and in a CSV file under
 * a dated directory tree. A log must be given its day with Name before anything reaches disk;
 * addRow then appends each row to the file and tells the table's listeners once, Write replaces
 * the file with the whole table, and Load rebuilds the table from an existing file, cutting
 * damaged lines to fit and setting a torn last line aside. The fixture builds every log on one
 * Services bundle over a temporary working directory, a manual clock, recorded prompts and events
 * and a main-thread queue, so paths, messages and file bytes can be checked exactly.
 */
#include "store/daylog.h"

#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/queuedinvoker.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using namespace std::string_literals;
using testing::readFile;
using testing::RecordingPrompts;
using testing::writeFile;

// Shown only when the kind's top log directory cannot be made; the fallback cases expect no
// message when a deeper level is blocked.
constexpr const char* kBasicCannotCreate =
    "Cannot create Directory for Variables log file. Current directory will be used.";
constexpr const char* kComputedCannotCreate =
    "Cannot create Directory for Computed Variables log file. Current directory will be used.";
// The warning a failed Load gives for the basic kind; the computed kind gives none.
constexpr const char* kBasicReadFailure = "Error reading Variables Log.";

// Every file name below derives from this date, e.g. 7-3-2015 in BasicLog_7-3-2015.csv.
const LocalDate kDay{2015, 3, 7};
// Fifteen titles, one per value column of the basic log; the computed log keeps only the first
// six.
const std::vector<std::string> kTitles = {"a", "b", "c", "d", "e", "f", "g", "h",
                                          "i", "j", "k", "l", "m", "n", "o"};

// Returns count consecutive numbers as text starting at from, e.g. numbered(3, 2) gives "2", "3",
// "4".
std::vector<std::string> numbered(int count, int from = 1) {
    std::vector<std::string> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(std::to_string(from + i));
    }
    return values;
}

// Copies each row's line text so whole tables can be compared with one EXPECT_EQ.
std::vector<std::string> rowsOf(const DayTable& rows) {
    std::vector<std::string> lines;
    for (std::size_t row = 0; row < rows.rowCount(); ++row) {
        lines.emplace_back(rows.line(row));
    }
    return lines;
}

class DayLogFixture : public ::testing::Test {
protected:
    // Only the top Log directory exists; Name must create the kind's directory and the dated
    // levels below it.
    DayLogFixture() { std::filesystem::create_directory(dir / "Log"); }

    // Valid only after basic.Name, since before that currentPath is empty and the path would be
    // the directory itself.
    std::string dayFile() const { return readFile(dir.path() / basic.currentPath()); }

    testing::TempDir dir;
    testing::ManualClock clock;
    DateTimeFormat format{"%d/%m/%Y", "%H:%M:%S"};
    RecordingPrompts prompts;
    QueuedInvoker mainThread;
    testing::RecordingEventSink events;
    Services services{clock, format, prompts, mainThread, events, dir.path()};
    DayLog basic{basicLogKind(), services};
};

TEST_F(DayLogFixture, NamesTheDaysFileInItsOwnDirectories) {
    struct Case {
        const DayLogKind& kind;
        LocalDate date;
        const char* path;
    };
    // Paths are relative to the working directory with the date unpadded: year, month and day
    // directories, then the kind's prefix and day-month-year.
    const Case cases[] = {
        {basicLogKind(), {2015, 3, 7}, "Log/LogVariables/2015/3/7/BasicLog_7-3-2015.csv"},
        {basicLogKind(), {2016, 1, 1}, "Log/LogVariables/2016/1/1/BasicLog_1-1-2016.csv"},
        {computedLogKind(),
         {2016, 12, 31},
         "Log/LogComputed/2016/12/31/ComputedLog_31-12-2016.csv"},
    };
    for (const Case& c : cases) {
        DayLog log{c.kind, services};
        EXPECT_TRUE(log.currentPath().empty());
        log.Name(c.date);
        EXPECT_EQ(log.currentPath(), c.path);
        // Name must leave the file's directory in place, and on success no message is shown.
        EXPECT_TRUE(std::filesystem::is_directory((dir.path() / c.path).parent_path())) << c.path;
    }
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(DayLogFixture, FallsBackToTheWorkingDirectory) {
    // A file in place of a directory level makes that level impossible.
    struct Case {
        const DayLogKind& kind;
        const char* blocked;
        const char* fallback;
        const char* message;
    };
    // Each case puts a regular file where a directory level belongs: blocking the kind's top
    // directory brings the message, blocking a deeper level falls back to the same
    // working-directory file silently.
    const Case cases[] = {
        {basicLogKind(), "Log/LogVariables", "EmergencyNameVariables7-3-2015.csv",
         kBasicCannotCreate},
        {basicLogKind(), "Log/LogVariables/2015/3", "EmergencyNameVariables7-3-2015.csv", nullptr},
        {computedLogKind(), "Log/LogComputed", "EmergencyComputedNameVariables7-3-2015.csv",
         kComputedCannotCreate},
        {computedLogKind(), "Log/LogComputed/2015/3/7",
         "EmergencyComputedNameVariables7-3-2015.csv", nullptr},
    };
    for (const Case& c : cases) {
        // The tree is rebuilt each round so one case's blocking file cannot affect the next.
        std::filesystem::remove_all(dir / "Log");
        std::filesystem::create_directories((dir.path() / c.blocked).parent_path());
        writeFile(dir.path() / c.blocked, "not a directory");
        // Prompts of its own per case, so messages from earlier rounds are not counted.
        RecordingPrompts casePrompts;
        Services caseServices{clock, format, casePrompts, mainThread, events, dir.path()};
        DayLog log{c.kind, caseServices};
        log.Name(kDay);
        EXPECT_EQ(log.currentPath(), c.fallback) << c.blocked;
        EXPECT_EQ(casePrompts.messages(),
                  c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.blocked;
        log.addRow("14:02:11", "07/03/2015", numbered(3));
        // The first 15 characters are the time, the three values and the comma of the next, empty
        // field, since short rows are padded to the kind's column count.
        EXPECT_EQ(readFile(dir / c.fallback).substr(0, 15), "14:02:11,1,2,3,") << c.blocked;
        std::filesystem::remove(dir / c.fallback);
    }
}

TEST_F(DayLogFixture, EachSampleReachesTheFileAtOnceAndTellsTheViewerOnce) {
    int told = 0;
    // told counts change notifications; each addRow must fire exactly one.
    const Subscription subscription = basic.table().addChangeListener([&told] { ++told; });
    basic.Name(kDay);
    basic.addRow("14:02:11", "07/03/2015", numbered(15));
    EXPECT_EQ(told, 1);
    // A line is the time then the values, ended by CR LF; the date argument goes to the caption,
    // not the line.
    EXPECT_EQ(dayFile(), "14:02:11,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n");
    EXPECT_EQ(basic.table().caption(), "Day = 07/03/2015");
    EXPECT_EQ(basic.table().countLabel(), "Lines = 1");

    basic.addRow("14:02:12", "07/03/2015", numbered(15, 2));
    EXPECT_EQ(told, 2);
    EXPECT_EQ(dayFile(),
              "14:02:11,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n"
              "14:02:12,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\n");
    EXPECT_EQ(basic.table().countLabel(), "Lines = 2");
}

TEST_F(DayLogFixture, ASampleRowHasOneFieldPerColumn) {
    struct Case {
        int values;
        const char* line;
    };
    // The computed log has six value columns: two values are padded with four empty fields and
    // nine are cut to six, so every line has seven fields.
    const Case cases[] = {
        {6, "t,1,2,3,4,5,6"},
        {2, "t,1,2,,,,"},
        {9, "t,1,2,3,4,5,6"},
    };
    for (const Case& c : cases) {
        DayLog computed{computedLogKind(), services};
        computed.Name(kDay);
        computed.addRow("t", "07/03/2015", numbered(c.values));
        EXPECT_EQ(computed.table().rows().line(0), c.line);
        EXPECT_EQ(readFile(dir.path() / computed.currentPath()), c.line + "\r\n"s);
        // Removed so the next case's new log does not append to this file.
        std::filesystem::remove(dir.path() / computed.currentPath());
    }
}

TEST_F(DayLogFixture, NothingIsWrittenBeforeTheFileIsNamed) {
    // Without a name the row still enters the table, but Write fails and the temporary directory
    // holds only the fixture's Log directory.
    basic.addRow("14:02:11", "07/03/2015", numbered(15));
    EXPECT_EQ(basic.table().rows().rowCount(), 1u);
    EXPECT_FALSE(basic.Write());
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(dir.path()), {}), 1);
}

TEST_F(DayLogFixture, WriteReplacesTheFileWithTheWholeTable) {
    basic.Name(kDay);
    // Write on an empty table still creates an empty file.
    ASSERT_TRUE(basic.Write());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / basic.currentPath()));
    EXPECT_EQ(dayFile(), "");

    for (int row = 0; row < 3; ++row) {
        basic.addRow("14:02:1" + std::to_string(row), "07/03/2015", numbered(15, row));
    }
    // Stale content put in after the rows were appended shows that Write replaces the file instead
    // of appending.
    writeFile(dir.path() / basic.currentPath(), "stale\r\n");
    ASSERT_TRUE(basic.Write());
    EXPECT_EQ(dayFile(),
              "14:02:10,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14\r\n"
              "14:02:11,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n"
              "14:02:12,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\n");
}

TEST_F(DayLogFixture, WriteFailsQuietlyWhenTheFileCannotBeReplaced) {
    basic.Name(kDay);
    // A directory at the file's path makes replacing fail; Write returns false without prompting
    // the user.
    std::filesystem::create_directory(dir.path() / basic.currentPath());
    EXPECT_FALSE(basic.Write());
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_TRUE(prompts.warnings().empty());
}

TEST_F(DayLogFixture, ARestartContinuesTheDay) {
    basic.Name(kDay);
    for (int row = 0; row < 10; ++row) {
        basic.addRow(std::to_string(row), "07/03/2015", numbered(15));
    }
    const std::string written = dayFile();

    // A second log for the same kind and day stands for a restarted program.
    DayLog restarted{basicLogKind(), services};
    restarted.Name(kDay);
    ASSERT_TRUE(restarted.Load(kTitles));
    EXPECT_EQ(rowsOf(restarted.table().rows()), rowsOf(basic.table().rows()));
    // After Load the label reads one more than the row count, ten rows giving "Lines = 11", and
    // the following addRow leaves it at 11.
    EXPECT_EQ(restarted.table().countLabel(), "Lines = 11");
    // "date" plus the fifteen titles.
    ASSERT_EQ(restarted.table().titles().size(), 16u);
    EXPECT_EQ(restarted.table().titles().front(), "date");
    EXPECT_EQ(restarted.table().titles().back(), "o");
    // Loading leaves a file of whole lines byte for byte.
    EXPECT_EQ(dayFile(), written);

    restarted.addRow("10", "07/03/2015", numbered(15));
    EXPECT_EQ(dayFile(), written + "10,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n");
    EXPECT_EQ(restarted.table().countLabel(), "Lines = 11");
}

TEST_F(DayLogFixture, LoadTakesEveryLineAsItCan) {
    const std::string megabyte(1 << 20, '9');
    std::string manyCells;
    for (int cell = 0; cell < 200000; ++cell) {
        manyCells += std::to_string(cell) + ",";
    }
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> rows;
    };
    // Load must not fail on any of these: blanks inside a cell are kept, extra cells are cut to
    // the time and fifteen values, a lone LF also ends a line and empty lines are skipped, an
    // overlong cell is cut to 39 characters, and control bytes including a CR not followed by LF
    // become blanks.
    const Case cases[] = {
        {"a blank inside a time",
         "2:02:11 PM,1,2\r\n2:02:12 PM,3,4\r\n",
         {"2:02:11 PM,1,2", "2:02:12 PM,3,4"}},
        {"more cells than columns",
         "t," + manyCells.substr(0, 60) + "\r\n",
         {"t,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14"}},
        {"LF ends and empty lines", "\r\na\n\n\r\nb\r\n", {"a", "b"}},
        {"a megabyte in one cell", megabyte + "\r\nx\r\n", {std::string(39, '9'), "x"}},
        {"a megabyte of cells", manyCells + "\r\n", {"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"}},
        {"binary junk", "\0\x01\x7f\xff,\x1b[0m\r\r\n"s, {"   \xff, [0m "}},
    };
    basic.Name(kDay);
    for (const Case& c : cases) {
        writeFile(dir.path() / basic.currentPath(), c.file);
        ASSERT_TRUE(basic.Load(kTitles)) << c.what;
        EXPECT_EQ(rowsOf(basic.table().rows()), c.rows) << c.what;
        // The label is again the row count plus one.
        EXPECT_EQ(basic.table().countLabel(), "Lines = " + std::to_string(c.rows.size() + 1));
        EXPECT_EQ(dayFile(), c.file) << c.what << ": a whole file is left as it is";
    }
}

// After the last line end: a whole row that only lacks its CR LF (an
// editor's save, another tool's append) is a row; what a power cut tore
// off an append is kept aside with a journal line, never dropped unseen.
// Either way the file is rewritten with whole lines, or the next row would
// be glued onto the tail.
TEST_F(DayLogFixture, AWholeLastRowIsKeptAndATornOneSetAside) {
    const std::string whole = "c,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    struct Case {
        const char* what;
        std::string tail;
        bool kept;
    };
    // A tail is kept only when it has the time and all fifteen values and its last cell is a
    // number; a trailing CR alone does not make it torn.
    const Case cases[] = {
        {"a whole row without its line end", whole, true},
        {"a whole row torn between CR and LF", whole + "\r", true},
        {"too few cells", "c,1,2,3", false},
        {"a last cell that is no number", whole.substr(0, whole.size() - 2) + "-", false},
        {"a short row torn between CR and LF", "c,3\r", false},
    };
    // The clock, not the log's day, dates the aside file: it ends .torn-2015-03-08 while the log
    // is for 7 March.
    clock.set({{2015, 3, 8}, {9, 0, 0}});
    const std::filesystem::path aside = dir.path() /
                                        "Log/LogVariables/2015/3/7/"
                                        "BasicLog_7-3-2015.csv.torn-2015-03-08";
    basic.Name(kDay);
    for (const Case& c : cases) {
        // Aside file and journal are cleared each round so each case is judged alone.
        std::filesystem::remove(aside);
        events.clear();
        writeFile(dir.path() / basic.currentPath(), "a,1\r\nb,2\r\n" + c.tail);
        ASSERT_TRUE(basic.Load(kTitles)) << c.what;
        std::vector<std::string> rows{"a,1", "b,2"};
        std::string file = "a,1\r\nb,2\r\n";
        if (c.kept) {
            rows.push_back(whole);
            file += whole + "\r\n";
            EXPECT_FALSE(std::filesystem::exists(aside)) << c.what;
            EXPECT_TRUE(events.messages().empty()) << c.what;
        } else {
            // The aside file holds the torn tail without its stray CR, ended by CR LF.
            std::string tail = c.tail;
            if (tail.ends_with('\r')) {
                tail.pop_back();
            }
            EXPECT_EQ(readFile(aside), tail + "\r\n") << c.what;
            EXPECT_EQ(events.messagesAt(EventLevel::Warning),
                      std::vector<std::string>{
                          "A torn last line of Log/LogVariables/2015/3/7/BasicLog_7-3-2015.csv "
                          "was kept in Log/LogVariables/2015/3/7/"
                          "BasicLog_7-3-2015.csv.torn-2015-03-08."})
                << c.what;
        }
        EXPECT_EQ(rowsOf(basic.table().rows()), rows) << c.what;
        EXPECT_EQ(basic.table().countLabel(), "Lines = " + std::to_string(rows.size() + 1));
        EXPECT_EQ(dayFile(), file) << c.what;
        // The next row lands on a line of its own, which needs the rewrite to end the kept rows
        // with CR LF.
        basic.addRow("d", "07/03/2015", numbered(15));
        EXPECT_EQ(dayFile(), file + "d,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15\r\n") << c.what;
    }
}

TEST_F(DayLogFixture, AMissingFileLeavesAnEmptyTableQuietly) {
    basic.Name(kDay);
    basic.addRow("14:02:11", "07/03/2015", numbered(15));
    // A log never named has no file to load and returns false.
    EXPECT_FALSE(DayLog(basicLogKind(), services).Load(kTitles)) << "no file named yet";
    std::filesystem::remove(dir.path() / basic.currentPath());
    // With the file gone Load returns false, drops the row added before and keeps 16 columns, date
    // plus fifteen values, without any prompt.
    EXPECT_FALSE(basic.Load(kTitles));
    EXPECT_EQ(basic.table().rows().rowCount(), 0u);
    EXPECT_EQ(basic.table().rows().columns(), 16);
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_TRUE(prompts.warnings().empty());
}

TEST_F(DayLogFixture, AFileThatCannotBeReadGivesTheBasicLogsBox) {
    struct Case {
        const char* what;
        void (*put)(const std::filesystem::path&);
    };
    // Each case makes the path unreadable as a log file: a directory, a FIFO, or an empty file
    // grown to one byte beyond DayLog::kMaxFileBytes; both kinds are tried, and only the basic
    // kind warns.
    const Case cases[] = {
        {"a directory",
         [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"past the bound",
         [](const std::filesystem::path& p) {
             writeFile(p, "");
             std::filesystem::resize_file(p, DayLog::kMaxFileBytes + 1);
         }},
    };
    for (const Case& c : cases) {
        for (const DayLogKind* kind : {&basicLogKind(), &computedLogKind()}) {
            RecordingPrompts casePrompts;
            Services caseServices{clock, format, casePrompts, mainThread, events, dir.path()};
            DayLog log{*kind, caseServices};
            log.Name(kDay);
            const std::filesystem::path path = dir.path() / log.currentPath();
            c.put(path);
            EXPECT_FALSE(log.Load(kTitles)) << c.what;
            const bool basicKind = kind == &basicLogKind();
            EXPECT_EQ(casePrompts.warnings(), basicKind
                                                  ? std::vector<std::string>{kBasicReadFailure}
                                                  : std::vector<std::string>{})
                << c.what;
            EXPECT_TRUE(casePrompts.messages().empty());
            std::filesystem::remove(path);
        }
    }
}

// Half a million short lines load in full; the label again reads one more than the rows.
TEST_F(DayLogFixture, LoadsAHalfMillionLines) {
    constexpr int kLines = 500000;
    std::string file;
    for (int line = 0; line < kLines; ++line) {
        file += std::to_string(line) + ",1,2\r\n";
    }
    basic.Name(kDay);
    writeFile(dir.path() / basic.currentPath(), file);
    ASSERT_TRUE(basic.Load(kTitles));
    ASSERT_EQ(basic.table().rows().rowCount(), std::size_t{kLines});
    EXPECT_EQ(basic.table().rows().line(kLines - 1), "499999,1,2");
    EXPECT_EQ(basic.table().countLabel(), "Lines = 500001");
}

// Before a day is named the captions are the kind's list names; setHeader puts "date" first and
// keeps only as many titles as the kind has value columns, so fifteen become six for the computed
// log.
TEST_F(DayLogFixture, TheHeaderIsTheDateAndOneTitlePerValueColumn) {
    DayLog computed{computedLogKind(), services};
    EXPECT_EQ(computed.table().caption(), "ComputedList");
    EXPECT_EQ(basic.table().caption(), "VariablesList");
    computed.setHeader(std::vector<std::string>{"p", "q"});
    EXPECT_EQ(computed.table().titles(), (std::vector<std::string>{"date", "p", "q"}));
    computed.setHeader(kTitles);
    EXPECT_EQ(computed.table().titles(),
              (std::vector<std::string>{"date", "a", "b", "c", "d", "e", "f"}));
}

// empty drops the rows with one notification and raises the generation by exactly one, while the
// label keeps the 3 it showed.
TEST_F(DayLogFixture, EmptyDropsTheRowsAndKeepsTheCount) {
    for (int row = 0; row < 3; ++row) {
        basic.addRow("t", "07/03/2015", numbered(15));
    }
    const auto generation = basic.table().rows().generation();
    int told = 0;
    const Subscription subscription = basic.table().addChangeListener([&told] { ++told; });
    basic.empty();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(basic.table().rows().rowCount(), 0u);
    EXPECT_EQ(basic.table().rows().generation(), generation + 1);
    EXPECT_EQ(basic.table().countLabel(), "Lines = 3");
}

}  // namespace
}  // namespace brevanto
