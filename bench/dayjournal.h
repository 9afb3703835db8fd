// Today's event journal as a busy installation has it by the evening, for
// the benchmarks that must see the costs growing with the journal: real
// installations write 49,000 to 86,400 lines a day, and the program loads
// the day's file at start.
#pragma once

#include <filesystem>

namespace brevanto::bench {

// A day's worth at one line a second: the most a real installation writes.
inline constexpr long kBusyDayLines = 86400;

// Writes `lines` lines into today's event file under `folder`
// (Log/LogEvent/<Y>/<M>/<D>/EventLog<D>-<M>-<Y>.txt) as the program writes
// them: "[<date time>] <message> " in the locale's date format, CR LF ended,
// stamped evenly from midnight to now. Returns the file's path.
std::filesystem::path writeTodaysJournal(const std::filesystem::path& folder, long lines);

// How many lines today's event file under `folder` holds; -1 without one.
long todaysJournalLines(const std::filesystem::path& folder);

// Whether today's journal under `folder` says the program reached the
// inverter; a run that never did measured nothing worth printing.
bool todaysJournalShowsConnection(const std::filesystem::path& folder);

}  // namespace brevanto::bench
