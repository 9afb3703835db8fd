// The journal's echo on standard error: plain with the program's name, or
// with journald's priorities when standard error is the journal's stream.
#include "platform/standarderrorjournal.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

// Builds the device:inode text of an open file from fstat, the form the JOURNAL_STREAM variable
// takes when systemd connects standard error to the journal.
std::string streamOf(std::FILE* file) {
    struct stat status {};
    EXPECT_EQ(::fstat(::fileno(file), &status), 0);
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

TEST(StandardErrorJournal, TheJournalsStreamIsKnownByItsDeviceAndInode) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::FILE* other = std::tmpfile();
    ASSERT_NE(other, nullptr);
    const std::string stream = streamOf(file);
    // Only the same file matches: a second temporary file has another inode, and a missing or
    // unparsable value is never a match.
    EXPECT_TRUE(isJournalStream(::fileno(file), stream.c_str()));
    EXPECT_FALSE(isJournalStream(::fileno(other), stream.c_str()));
    EXPECT_FALSE(isJournalStream(::fileno(file), nullptr));
    EXPECT_FALSE(isJournalStream(::fileno(file), "not a stream"));
    std::fclose(other);
    std::fclose(file);
}

TEST(StandardErrorJournal, EachLevelHasItsPriorityUnderJournaldAndTheNameElsewhere) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const StandardErrorJournal plain(file);
    EXPECT_FALSE(plain.toJournald());
    EXPECT_EQ(plain.line(EventLevel::Error, "Port not found in system."),
              "brevanto: Port not found in system.");
    // The embedded newline becomes a space, so each message stays one line of output.
    EXPECT_EQ(plain.line(EventLevel::Information, "two\nlines"), "brevanto: two lines");

    ::setenv("JOURNAL_STREAM", streamOf(file).c_str(), 1);
    // The variable is read when the journal is built: it is unset right after, yet toJournald
    // stays true.
    const StandardErrorJournal journald(file);
    ::unsetenv("JOURNAL_STREAM");
    ASSERT_TRUE(journald.toJournald());
    // The prefixes are the syslog priorities err (3), warning (4) and info (6), which journald
    // reads from the start of each line.
    const std::pair<EventLevel, const char*> cases[] = {{EventLevel::Error, "<3>x"},
                                                        {EventLevel::Warning, "<4>x"},
                                                        {EventLevel::Information, "<6>x"}};
    for (const auto& [level, line] : cases) {
        EXPECT_EQ(journald.line(level, "x"), line);
    }
    std::fclose(file);
}

}  // namespace
}  // namespace brevanto
