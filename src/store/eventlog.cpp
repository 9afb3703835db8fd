/*
 * Stamps each event into the EventList, then tells the listeners and the echo. NameEventFile picks
 * the day's file under the log tree. SaveEventLog and LoadEventLog move the whole list to and from
 * that file, and checkpoint hands the same work to a background writer. startDay saves the ended
 * day before switching to the new one. Every write replaces the file atomically with CR LF lines.
 * Lines that a day change could not save are kept as bytes in m_owed and offered again on each
 * checkpoint.
 */
#include "store/eventlog.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/atomicfile.h"
#include "store/logtree.h"

namespace brevanto {

EventLog::EventLog(const Clock& clock, const DateTimeFormat& format, Prompts& prompts,
                   std::filesystem::path root)
    : m_clock(clock), m_format(format), m_prompts(prompts), m_root(std::move(root)) {}

void EventLog::WriteEvent(EventKind kind, EventLevel level, std::string_view message) {
    std::string line = "[" + m_format.formatDateTime(m_clock.now()) + "] ";
    line += message;
    line += ' ';
    m_list.append(std::move(line));
    // Listeners are told only after the line is in the list.
    m_listeners.notify(kind, message);
    if (m_echo) {
        m_echo(level, message);
    }
}

std::string EventLog::eventFileName(const LocalDate& date) {
    return "EventLog" + dayMonthYear(date) + ".txt";
}

std::string EventLog::fallbackFileName(const LocalDate& date) {
    return "EmergencyNameEvent" + dayMonthYear(date) + ".txt";
}

void EventLog::NameEventFile() {
    static constexpr LogTreeNames kTree{
        "LogEvent", LogTreeDepth::Day,
        "Cannot create Directory for Event log file. Current directory will be used."};
    const LocalDate today = m_clock.now().date;
    m_currentPath =
        nameLogFile(m_root, kTree, today, eventFileName(today), fallbackFileName(today), m_prompts);
}

bool EventLog::writeLines(const EventList::SharedLines& lines, ByteSink& sink) {
    // In pieces of about this size: a file's sink may be a system call a
    // write, and a day's journal has 86,400 lines.
    constexpr std::size_t kPiece = 64 * 1024;
    std::string piece;
    piece.reserve(kPiece + 256);
    for (const EventList::Line& line : lines) {
        piece += *line;
        piece += "\r\n";
        // For 86,400 lines of 40 characters (42 bytes with CR LF), this makes 55 writes of 1,561
        // lines and a last one of 545.
        if (piece.size() >= kPiece) {
            if (!sink.write(piece)) {
                return false;
            }
            piece.clear();
        }
    }
    // An empty list writes nothing and succeeds.
    return piece.empty() || sink.write(piece);
}

bool EventLog::startDay() {
    std::uint64_t revision = 0;
    const EventList::SharedLines ended = m_list.snapshot(&revision);
    const std::filesystem::path endedPath = m_currentPath;
    // The ended day is turned into bytes once, so that when the atomic replace fails, those exact
    // bytes are what is owed.
    StringSink bytes;
    writeLines(ended, bytes);
    // An empty path means NameEventFile never ran: nothing is saved and nothing is owed.
    const bool saved =
        !endedPath.empty() && replaceFileAtomically(m_root / endedPath, [&bytes](ByteSink& sink) {
            return sink.write(bytes.bytes());
        });
    if (!saved && !endedPath.empty()) {
        m_owed.push_back({endedPath, bytes.bytes()});
    }
    NameEventFile();
    EventList::Lines lines;
    // When the name has not changed, the list already holds that file's lines, so reading it again
    // would double them. A missing or unreadable new file gives no lines.
    if (m_currentPath != endedPath) {
        lines = readLines(m_root / m_currentPath).value_or(EventList::Lines{});
    }
    // The ended day's lines were saved (or are owed); what came after them
    // is the new day's.
    m_list.replaceFirst(ended.size(), std::move(lines));
    // The saved revision belonged to the ended day's file, so the next checkpoint writes the new
    // one.
    m_savedRevision.reset();
    return saved;
}

bool EventLog::SaveEventLog() {
    if (m_currentPath.empty()) {
        return false;
    }
    std::uint64_t revision = 0;
    const EventList::SharedLines lines = m_list.snapshot(&revision);
    const bool saved = replaceFileAtomically(
        m_root / m_currentPath, [&lines](ByteSink& sink) { return writeLines(lines, sink); });
    if (saved) {
        // The snapshot's revision is stored, so lines appended during the write still count as
        // unsaved.
        m_savedRevision = revision;
    }
    return saved;
}

void EventLog::checkpoint(BackgroundFileWriter& writer) {
    for (const Owed& owed : m_owed) {
        // Every checkpoint queues each owed entry again until its callback reports it written;
        // removal goes by path.
        writer.replace(m_root / owed.path, owed.bytes, [this, path = owed.path](bool written) {
            if (written) {
                std::erase_if(m_owed, [&path](const Owed& o) { return o.path == path; });
            }
        });
    }
    if (m_currentPath.empty() || m_savedRevision == m_list.revision()) {
        return;
    }
    std::uint64_t revision = 0;
    EventList::SharedLines lines = m_list.snapshot(&revision);
    // This is set before the write finishes, so a failed write is not tried again until the list
    // changes.
    m_savedRevision = revision;
    // A long journal's bytes are put together on the writer's thread: the
    // lines are shared and never change, so the copy is only pointers.
    writer.replaceWith(
        m_root / m_currentPath,
        [lines = std::move(lines)](ByteSink& sink) { return writeLines(lines, sink); },
        [this, path = m_currentPath](bool written) {
            if (written) {
                m_reportedCheckpointFailure = false;
            } else if (!m_reportedCheckpointFailure) {
                m_reportedCheckpointFailure = true;
                WriteEvent("Cannot save " + path.generic_string() + ".");
            }
        });
}

EventList::Lines EventLog::splitLines(std::string_view text) {
    EventList::Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR LF counts as one break, and a lone CR or LF as one each: "a\r\n\nb" gives "a", "",
        // "b". A final break adds no empty line.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::optional<EventList::Lines> EventLog::readLines(const std::filesystem::path& path) {
    std::error_code error;
    // A missing path or one that is not a regular file gives nothing; the error code keeps this
    // from throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    // A file that would not open leaves the stream failed without end of file, so the result is
    // nothing.
    if (!file && !file.eof()) {
        return std::nullopt;
    }
    return splitLines(content.str());
}

bool EventLog::LoadEventLog() {
    if (m_currentPath.empty()) {
        return false;
    }
    std::optional<EventList::Lines> lines = readLines(m_root / m_currentPath);
    if (!lines) {
        return false;
    }
    // The list changes only when the file was read.
    m_list.replaceAll(std::move(*lines));
    return true;
}

}  // namespace brevanto
