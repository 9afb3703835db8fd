// The day's rows on their way to the disk, one line appended per row. A row
// the disk refuses (full, read-only, gone) is not dropped: it waits, with
// every row after it, and they are appended in order as soon as the disk
// takes them again, into the file of their own day even when the day has
// changed meanwhile. A spell of failures is one journal line, its end
// another. Appended rows are synced through the checkpoint writer, not one
// by one: an SD card wears with every flush. Main thread.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <set>
#include <string>

#include "platform/backgroundfilewriter.h"
#include "platform/eventsink.h"

namespace brevanto {

class RowAppender {
public:
    // Paths are taken relative to `root`, and named that way in the journal.
    RowAppender(EventSink& events, std::filesystem::path root);

    // `line` and CR LF at the end of `path`, after any row still waiting.
    void append(const std::filesystem::path& path, std::string line);
    // The rows still waiting, tried again.
    void retry();
    // `path` was just replaced whole, with every row it should hold: none
    // of its waiting rows is owed to it any more.
    void replaced(const std::filesystem::path& path);
    // The files appended to since their last sync go to `writer` to be
    // synced (and the folder of one made since, too).
    void sync(BackgroundFileWriter& writer);

    std::size_t waiting() const { return m_waiting.size(); }

private:
    struct Row {
        std::filesystem::path path;
        std::string bytes;
    };
    // False when the disk refused it, which starts a spell.
    bool write(const Row& row);

    EventSink& m_events;
    std::filesystem::path m_root;
    std::deque<Row> m_waiting;
    std::set<std::filesystem::path> m_unsynced;
    std::set<std::filesystem::path> m_created;
    bool m_failing = false;
};

}  // namespace brevanto
