/*
 * Tests EventLog, which stamps messages with the clock and adds them to its EventList. It saves
 * and loads a day's lines in a per-day file under Log/LogEvent and tells listeners the kinds they
 * asked for. A ManualClock fixes the time, RecordingPrompts records what the user is told, and
 * each test works in a temporary folder with Log already made. NameEventFile picks the file from
 * the current date and creates its folders, falling back to an emergency name in the working
 * folder. SaveEventLog and LoadEventLog then use that name.
 */
#include "store/eventlog.h"

#include <array>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/atomicfile.h"
#include "support/manualclock.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using testing::ManualClock;
using testing::readFile;
using testing::RecordingPrompts;
using testing::TempDir;
using testing::writeFile;

constexpr const char* kCannotCreate =
    "Cannot create Directory for Event log file. Current directory will be used.";

class EventLogTest : public ::testing::Test {
protected:
    // Each test starts with the Log folder in place; tests that need it blocked remove it.
    EventLogTest() { std::filesystem::create_directory(dir / "Log"); }

    TempDir dir;
    // Fixed time so every stamp in the expected texts is known.
    ManualClock clock{{{2015, 3, 7}, {14, 2, 11, 0}}};
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    RecordingPrompts prompts;
    EventLog log{clock, format, prompts, dir.path()};
    EventList& list = log.list();
};

TEST_F(EventLogTest, WriteEventStampsTheMessageAndEndsWithABlank) {
    // The stamp goes in brackets before the message, and the line ends with one blank.
    log.WriteEvent("Closing program aborted.");
    EXPECT_EQ(list.texts(), EventList::Lines{"[07.03.2015 14:02:11] Closing program aborted. "});
    clock.set({{2015, 3, 8}, {0, 0, 0, 0}});
    log.WriteEvent("midnight");
    // A time of all zeros gives a stamp with the date alone.
    EXPECT_EQ(list.texts().back(), "[08.03.2015] midnight ");
}

TEST_F(EventLogTest, NamesTheDaysFileInItsOwnDirectories) {
    struct Case {
        LocalDate date;
        const char* path;
    };
    const Case cases[] = {
        {{2015, 3, 7}, "Log/LogEvent/2015/3/7/EventLog7-3-2015.txt"},
        {{2016, 1, 1}, "Log/LogEvent/2016/1/1/EventLog1-1-2016.txt"},
        {{2016, 12, 31}, "Log/LogEvent/2016/12/31/EventLog31-12-2016.txt"},
    };
    // No file is named before the first NameEventFile.
    EXPECT_TRUE(log.currentPath().empty());
    for (const Case& c : cases) {
        clock.set({c.date, {9, 0, 0, 0}});
        // The path is relative to the working folder, with year, month and day folders not
        // zero-padded.
        log.NameEventFile();
        EXPECT_EQ(log.currentPath(), c.path);
        EXPECT_TRUE(std::filesystem::is_directory((dir.path() / c.path).parent_path()));
    }
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(EventLogTest, FallsBackToTheWorkingDirectory) {
    // A file in place of a directory level makes that level impossible, even for root.
    struct Case {
        const char* blocked;
        bool tellsTheUser;
    };
    // Only a block at LogEvent tells the user; blocks deeper down fall back without a message.
    const Case cases[] = {
        {"Log/LogEvent", true},
        {"Log/LogEvent/2015", false},
        {"Log/LogEvent/2015/3", false},
        {"Log/LogEvent/2015/3/7", false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir / "Log");
        std::filesystem::create_directories((dir.path() / c.blocked).parent_path());
        writeFile(dir.path() / c.blocked, "not a directory");
        RecordingPrompts casePrompts;
        EventLog caseLog{clock, format, casePrompts, dir.path()};
        caseLog.NameEventFile();
        // The fallback name is in the working folder and still carries the day.
        EXPECT_EQ(caseLog.currentPath(), "EmergencyNameEvent7-3-2015.txt") << c.blocked;
        EXPECT_EQ(casePrompts.messages(), c.tellsTheUser ? std::vector<std::string>{kCannotCreate}
                                                         : std::vector<std::string>{})
            << c.blocked;
    }
}

TEST_F(EventLogTest, WithoutALogDirectoryTheUserIsToldEachTime) {
    std::filesystem::remove(dir / "Log");
    writeFile(dir / "Log", "a file where the Log directory belongs");
    log.NameEventFile();
    // Each call tries again and tells the user again.
    log.NameEventFile();
    EXPECT_EQ(prompts.messages(), (std::vector<std::string>{kCannotCreate, kCannotCreate}));
    log.WriteEvent("still journaled");
    // Lines are still saved, to the emergency file.
    ASSERT_TRUE(log.SaveEventLog());
    EXPECT_EQ(readFile(dir / "EmergencyNameEvent7-3-2015.txt"),
              "[07.03.2015 14:02:11] still journaled \r\n");
}

TEST_F(EventLogTest, SavesCrLfLinesAndARestartContinuesTheDay) {
    log.NameEventFile();
    log.WriteEvent("Inverter connected.");
    log.WriteEvent("Setting RequestByWeb option.");
    // Every line is written with CR LF after it.
    ASSERT_TRUE(log.SaveEventLog());
    EXPECT_EQ(readFile(dir.path() / log.currentPath()),
              "[07.03.2015 14:02:11] Inverter connected. \r\n"
              "[07.03.2015 14:02:11] Setting RequestByWeb option. \r\n");

    // A second log over the same folder, as after a restart.
    EventLog again{clock, format, prompts, dir.path()};
    const EventList& restarted = again.list();
    again.NameEventFile();
    // Load fills the list from the day's file, so new lines follow the old ones.
    ASSERT_TRUE(again.LoadEventLog());
    clock.advance(std::chrono::minutes(5));
    again.WriteEvent("after restart");
    EXPECT_EQ(restarted.texts(),
              (EventList::Lines{"[07.03.2015 14:02:11] Inverter connected. ",
                                "[07.03.2015 14:02:11] Setting RequestByWeb option. ",
                                "[07.03.2015 14:07:11] after restart "}));
}

// The file follows the day it was named on, not the clock: a save after
// midnight still writes yesterday's file until the next day is named.
TEST_F(EventLogTest, SavesGoToTheNamedDaysFileUntilTheNextDayIsNamed) {
    log.NameEventFile();
    log.WriteEvent("last of the day");
    clock.set({{2015, 3, 8}, {0, 0, 1, 0}});
    ASSERT_TRUE(log.SaveEventLog());
    const auto yesterday = dir / "Log/LogEvent/2015/3/7/EventLog7-3-2015.txt";
    EXPECT_EQ(readFile(yesterday), "[07.03.2015 14:02:11] last of the day \r\n");
    // A save never names a new day or creates its folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "Log/LogEvent/2015/3/8"));

    log.NameEventFile();
    EXPECT_EQ(log.currentPath(), "Log/LogEvent/2015/3/8/EventLog8-3-2015.txt");
    log.WriteEvent("first of the day");
    ASSERT_TRUE(log.SaveEventLog());
    EXPECT_EQ(readFile(yesterday), "[07.03.2015 14:02:11] last of the day \r\n");
    EXPECT_TRUE(readFile(dir.path() / log.currentPath()).ends_with("first of the day \r\n"));
}

TEST_F(EventLogTest, LoadSplitsAtAnyLineEndAndIgnoresAMissingFile) {
    log.NameEventFile();
    list.append("kept");
    // A missing file gives false and leaves the list as it was.
    EXPECT_FALSE(log.LoadEventLog());
    EXPECT_EQ(list.texts(), EventList::Lines{"kept"});

    // CR LF, LF and a lone CR each end a line; an empty line between two ends is kept, and the
    // last line needs none.
    writeFile(dir.path() / log.currentPath(), "a\r\nb\nc\rd\r\n\r\ne");
    ASSERT_TRUE(log.LoadEventLog());
    // Loading replaced the list, so "kept" is gone.
    EXPECT_EQ(list.texts(), (EventList::Lines{"a", "b", "c", "d", "", "e"}));
}

TEST_F(EventLogTest, AFailedSaveKeepsTheListAndTheOldFile) {
    log.NameEventFile();
    log.WriteEvent("saved once");
    ASSERT_TRUE(log.SaveEventLog());
    const auto path = dir.path() / log.currentPath();
    const std::string saved = readFile(path);

    log.WriteEvent("not saved");
    // A folder at the temporary path makes the atomic save fail before the real file is touched.
    std::filesystem::create_directories(AtomicFile::temporaryPathFor(path) / "blocker");
    EXPECT_FALSE(log.SaveEventLog());
    EXPECT_EQ(readFile(path), saved);
    EXPECT_EQ(list.size(), 2u);

    // Never named, so there is no file to save to.
    EventLog unnamed{clock, format, prompts, dir.path()};
    EXPECT_FALSE(unnamed.SaveEventLog());
}

// Other parts react to a line by its kind: every line is journaled, and a
// listener hears only the kinds it asked for, until its subscription goes.
TEST_F(EventLogTest, ListenersHearOnlyTheKindsTheyAskedForUntilTheyGo) {
    std::vector<std::pair<EventKind, std::string>> heard;
    auto subscription = log.addListener(
        std::array{EventKind::LineFault, EventKind::Connection},
        [&](EventKind kind, std::string_view line) { heard.emplace_back(kind, line); });
    // A line written without a kind is journaled but heard by no one, even when its words name a
    // kind.
    log.WriteEvent("Line Fault: only its words");
    log.WriteEvent(EventKind::LineFault, "down");
    log.WriteEvent(EventKind::ModeSwitch, "switched");
    log.WriteEvent(EventKind::Connection, "connected");
    subscription.cancel();
    log.WriteEvent(EventKind::LineFault, "after");
    EXPECT_EQ(heard, (std::vector<std::pair<EventKind, std::string>>{
                         {EventKind::LineFault, "down"}, {EventKind::Connection, "connected"}}));
    // All five lines are journaled, including those no listener heard.
    EXPECT_EQ(list.size(), 5u);
}

// Web threads write lines while the main thread subscribes and lets go.
TEST_F(EventLogTest, ListenersComeAndGoWhileOtherThreadsWrite) {
    constexpr int kWriters = 3;
    constexpr int kLines = 300;
    std::vector<std::thread> writers;
    for (int t = 0; t < kWriters; ++t) {
        writers.emplace_back([&] {
            for (int i = 0; i < kLines; ++i) {
                log.WriteEvent(EventKind::Connection, "visit");
            }
        });
    }
    std::atomic<int> heard{0};
    // Each subscription ends with its loop pass, while writers keep writing.
    for (int i = 0; i < kLines; ++i) {
        auto subscription = log.addListener(std::array{EventKind::Connection},
                                            [&](EventKind, std::string_view) { ++heard; });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(list.size(), std::size_t{kWriters * kLines});
    // How many were heard depends on timing, but never more than were written.
    EXPECT_LE(heard, kWriters * kLines);
}

TEST(EventLogLines, AWriterStopsAtTheFirstFailure) {
    // Accepts bytes until a total of capacity is reached, then refuses any write that would pass
    // it.
    class FailingSink final : public ByteSink {
    public:
        explicit FailingSink(size_t capacity) : m_left(capacity) {}
        bool write(std::string_view bytes) override {
            if (bytes.size() > m_left) {
                return false;
            }
            m_left -= bytes.size();
            return true;
        }

    private:
        size_t m_left;
    };
    const EventList::SharedLines lines{std::make_shared<const std::string>("abc"),
                                       std::make_shared<const std::string>("def")};
    // Five bytes hold only "abc" with its CR LF, so the second line cannot be written.
    FailingSink sink(5);
    EXPECT_FALSE(EventLog::writeLines(lines, sink));
    StringSink whole;
    EXPECT_TRUE(EventLog::writeLines(lines, whole));
    // Lines are joined with CR LF after each, in order.
    EXPECT_EQ(whole.bytes(), "abc\r\ndef\r\n");
}

// A day's journal goes to its file in few large writes, each a system call
// on a real file, and every byte arrives in order.
TEST(EventLogLines, ADaysJournalIsWrittenWholeInFewWrites) {
    // Records each call and every byte, so batching and order can be checked.
    class CountingSink final : public ByteSink {
    public:
        bool write(std::string_view bytes) override {
            ++writes;
            whole += bytes;
            return true;
        }
        int writes = 0;
        std::string whole;
    };
    EventList::SharedLines lines;
    std::string expected;
    // 86400 lines, one per second of a day.
    for (int i = 0; i < 86400; ++i) {
        const std::string line = "[13.12.2026 10:00:00] Line " + std::to_string(i) + " ";
        lines.push_back(std::make_shared<const std::string>(line));
        expected += line + "\r\n";
    }
    CountingSink sink;
    ASSERT_TRUE(EventLog::writeLines(lines, sink));
    EXPECT_EQ(sink.whole, expected);
    // Fewer than 100 calls for 86400 lines means lines are batched into large writes.
    EXPECT_LT(sink.writes, 100);
}

}  // namespace
}  // namespace brevanto
