/*
 * Formats the journal's lines and writes them on a stdio stream. The prefix is chosen once, at
 * construction, by comparing the stream's device and inode with JOURNAL_STREAM: a match gives a
 * systemd priority, anything else gives "brevanto: ". line builds the text and folds line breaks
 * into spaces, and write adds the newline, writes the whole line in one fwrite, then flushes.
 */
#include "platform/standarderrorjournal.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace brevanto {

namespace {

const char* priority(EventLevel level) {
    switch (level) {
        case EventLevel::Error:
            return "<3>";
        case EventLevel::Warning:
            return "<4>";
        case EventLevel::Information:
            break;
    }
    return "<6>";
}

}  // namespace

// Any failure counts as not the journal, so the plain prefix is used: no variable, a value not of
// the form "number:number", or fstat failing on the descriptor.
bool isJournalStream(int descriptor, const char* journalStream) {
    if (journalStream == nullptr) {
        return false;
    }
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (std::sscanf(journalStream, "%llu:%llu", &device, &inode) != 2) {
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        return false;
    }
    return static_cast<unsigned long long>(status.st_dev) == device &&
           static_cast<unsigned long long>(status.st_ino) == inode;
}

StandardErrorJournal::StandardErrorJournal(std::FILE* errors)
    : m_errors(errors),
      m_toJournald(isJournalStream(::fileno(errors), std::getenv("JOURNAL_STREAM"))) {}

std::string StandardErrorJournal::line(EventLevel level, std::string_view message) const {
    std::string line = m_toJournald ? priority(level) : "brevanto: ";
    for (const char c : message) {
        // A line of the journal stays one line here.
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return line;
}

void StandardErrorJournal::write(EventLevel level, std::string_view message) const {
    const std::string text = line(level, message) + "\n";
    std::fwrite(text.data(), 1, text.size(), m_errors);
    std::fflush(m_errors);
}

}  // namespace brevanto
