/*
 * Appends rows to files under a root, queueing in order the rows the disk refuses. Each successful
 * write notes its file in m_unsynced, and in m_created when the append made the file, until sync
 * hands them to the writer; m_failing turns a spell of refusals into one error event.
 */
#include "store/rowappender.h"

#include <cstring>

#include "platform/filesync.h"

namespace brevanto {

RowAppender::RowAppender(EventSink& events, std::filesystem::path root)
    : m_events(events), m_root(std::move(root)) {}

void RowAppender::append(const std::filesystem::path& path, std::string line) {
    // The line end is added before the row can be queued, so a waiting row already holds exactly
    // the bytes to append.
    line += "\r\n";
    retry();
    if (!m_waiting.empty()) {
        // Behind the rows still waiting, never before them.
        m_waiting.push_back({path, std::move(line)});
        return;
    }
    Row row{path, std::move(line)};
    if (!write(row)) {
        m_waiting.push_back(std::move(row));
    }
}

void RowAppender::retry() {
    const std::size_t owed = m_waiting.size();
    // Stops at the first refusal, leaving that row and every row behind it queued, so rows reach
    // their files in order.
    while (!m_waiting.empty() && write(m_waiting.front())) {
        m_waiting.pop_front();
    }
    // Only a call that found rows waiting and wrote them all logs the end of the spell; with 3
    // rows waiting and all written, the event says 3.
    if (owed > 0 && m_waiting.empty()) {
        m_failing = false;
        m_events.WriteEvent(EventLevel::Information,
                            "The disk takes the logs again: " + std::to_string(owed) +
                                " waiting rows are written.");
    }
}

bool RowAppender::write(const Row& row) {
    bool created = false;
    const int problem = appendWhole(m_root / row.path, row.bytes, &created);
    if (problem == 0) {
        m_unsynced.insert(row.path);
        if (created) {
            m_created.insert(row.path);
        }
        return true;
    }
    if (!m_failing) {
        m_failing = true;
        m_events.WriteEvent(EventLevel::Error, "Cannot save " + row.path.generic_string() + ": " +
                                                   std::strerror(problem) +
                                                   ". Its rows wait until the disk takes them.");
    }
    return false;
}

void RowAppender::replaced(const std::filesystem::path& path) {
    std::erase_if(m_waiting, [&path](const Row& row) { return row.path == path; });
    // The replace synced the file and its folder itself.
    m_unsynced.erase(path);
    m_created.erase(path);
    if (m_waiting.empty() && m_failing) {
        m_failing = false;
    }
}

void RowAppender::sync(BackgroundFileWriter& writer) {
    for (const std::filesystem::path& path : m_unsynced) {
        writer.sync(m_root / path, m_created.contains(path));
    }
    m_unsynced.clear();
    m_created.clear();
}

}  // namespace brevanto
