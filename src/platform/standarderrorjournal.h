// The journal's echo on standard error, for a program without a screen: one
// line per journal line. Under systemd, where standard error is the
// journal's own stream, each line opens with its priority ("<3>" an error,
// "<4>" a warning, "<6>" news) so that `journalctl -p` can pick them out;
// anywhere else it opens with "brevanto: ".
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/eventsink.h"

namespace brevanto {

class StandardErrorJournal {
public:
    // Whether `errors` is the journal's stream is asked once, here.
    explicit StandardErrorJournal(std::FILE* errors = stderr);

    // Any thread: one write a line, so lines never interleave.
    void write(EventLevel level, std::string_view message) const;

    // The line as written, without its end: what a test compares.
    std::string line(EventLevel level, std::string_view message) const;
    bool toJournald() const { return m_toJournald; }

private:
    std::FILE* m_errors;
    bool m_toJournald;
};

// Whether the descriptor is the stream systemd named in JOURNAL_STREAM
// ("device:inode"), as sd_journal_stream_fd's readers check it.
bool isJournalStream(int descriptor, const char* journalStream);

}  // namespace brevanto
