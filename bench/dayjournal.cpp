/*
 * Writes, counts and searches today's event journal under a folder. writeTodaysJournal builds the
 * whole text in memory, cycling through four messages with timestamps spread evenly from midnight
 * to now, then writes it in one go. todaysJournalLines counts the file's LF bytes, and
 * todaysJournalShowsConnection searches it for a connection message. All three locate the file
 * through todaysJournal.
 */
#include "dayjournal.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "e2e/todaysfiles.h"
#include "platform/clock.h"
#include "platform/datetimeformat.h"
#include "support/tempdir.h"

namespace brevanto::bench {
namespace {

// What fills a real day: the reading errors of a poor line, as the program
// words them with "Display all errors on log " ticked, and the odd switch.
constexpr std::array<std::string_view, 4> kMessages = {
    "Error receiving main values (110/110)",
    "Error receiving status (0/5)",
    "Error receiving main values (0/0)",
    "Setting RequestByWeb option.",
};

std::filesystem::path todaysJournal(const std::filesystem::path& folder) {
    return folder / testing::todaysLogFile("LogEvent", "EventLog", ".txt");
}

// `second` must be below 86,400; it is split into hours, minutes and seconds, so 45296 gives
// 12:34:56.
LocalDateTime secondOfDay(const LocalDate& date, long second) {
    const int inDay = static_cast<int>(second);
    return {date, TimeOfDay{inDay / 3600, inDay / 60 % 60, inDay % 60, 0}};
}

}  // namespace

std::filesystem::path writeTodaysJournal(const std::filesystem::path& folder, long lines) {
    const DateTimeFormat format = DateTimeFormat::fromEnvironment();
    const LocalDateTime now = SystemClock().now();
    // At least one second, so a run just after midnight still gets a nonzero span; line i is
    // stamped at i*secondsSoFar/lines, so 4 lines at noon (43200) get 00:00, 03:00, 06:00 and
    // 09:00.
    const long secondsSoFar = std::max(1, now.time.secondsSinceMidnight());
    std::string text;
    for (long i = 0; i < lines; ++i) {
        text += '[';
        text += format.formatDateTime(secondOfDay(now.date, i * secondsSoFar / lines));
        text += "] ";
        text += kMessages[static_cast<std::size_t>(i) % kMessages.size()];
        text += " \r\n";
    }
    const std::filesystem::path file = todaysJournal(folder);
    std::filesystem::create_directories(file.parent_path());
    testing::writeFile(file, text);
    return file;
}

long todaysJournalLines(const std::filesystem::path& folder) {
    // Binary mode keeps each CR LF as written, so counting LF bytes gives one per line.
    std::ifstream file(todaysJournal(folder), std::ios::binary);
    if (!file) {
        return -1;
    }
    return static_cast<long>(
        std::count(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>(), '\n'));
}

bool todaysJournalShowsConnection(const std::filesystem::path& folder) {
    const std::filesystem::path file = todaysJournal(folder);
    return std::filesystem::exists(file) &&
           testing::readFile(file).find(" port and Inverter.") != std::string::npos;
}

}  // namespace brevanto::bench
