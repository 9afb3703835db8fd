// An event sink for tests that keeps the bare messages, without stamps, and
// the kind and level each was written with.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/eventsink.h"

namespace brevanto::testing {

class RecordingEventSink final : public EventSink {
public:
    using EventSink::WriteEvent;
    void WriteEvent(EventKind kind, EventLevel level, std::string_view message) override {
        std::lock_guard lock(m_mutex);
        m_written.push_back({std::string(message), kind, level});
    }
    std::vector<std::string> messages() const {
        return messagesWhere([](const Written&) { return true; });
    }
    // The messages written with `kind`, in order.
    std::vector<std::string> messagesOf(EventKind kind) const {
        return messagesWhere([kind](const Written& w) { return w.kind == kind; });
    }
    // The messages written at `level`, in order.
    std::vector<std::string> messagesAt(EventLevel level) const {
        return messagesWhere([level](const Written& w) { return w.level == level; });
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_written.clear();
    }

private:
    struct Written {
        std::string message;
        EventKind kind;
        EventLevel level;
    };

    template <typename Keep>
    std::vector<std::string> messagesWhere(Keep keep) const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> kept;
        for (const Written& written : m_written) {
            if (keep(written)) {
                kept.push_back(written.message);
            }
        }
        return kept;
    }

    mutable std::mutex m_mutex;
    std::vector<Written> m_written;
};

}  // namespace brevanto::testing
