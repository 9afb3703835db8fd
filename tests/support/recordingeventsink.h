// An event sink for tests that keeps the bare messages, without stamps, and
// the kind each was written with.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/eventsink.h"

namespace brevanto::testing {

class RecordingEventSink final : public EventSink {
public:
    using EventSink::WriteEvent;
    void WriteEvent(EventKind kind, EventLevel level, std::string_view message) override {
        std::lock_guard lock(m_mutex);
        m_messages.emplace_back(message);
        m_kinds.push_back(kind);
        m_levels.push_back(level);
    }
    std::vector<std::string> messages() const {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    // The messages written with `kind`, in order.
    std::vector<std::string> messagesOf(EventKind kind) const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> of;
        for (std::size_t i = 0; i < m_messages.size(); ++i) {
            if (m_kinds[i] == kind) {
                of.push_back(m_messages[i]);
            }
        }
        return of;
    }
    // The messages written at `level`, in order.
    std::vector<std::string> messagesAt(EventLevel level) const {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> at;
        for (std::size_t i = 0; i < m_messages.size(); ++i) {
            if (m_levels[i] == level) {
                at.push_back(m_messages[i]);
            }
        }
        return at;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_messages.clear();
        m_kinds.clear();
        m_levels.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_messages;
    std::vector<EventKind> m_kinds;
    std::vector<EventLevel> m_levels;
};

}  // namespace brevanto::testing
