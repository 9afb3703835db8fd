// Who listens to the journal, and for which kinds of line. A line may be
// written on any thread (a web visit, a refused password), so the list sits
// behind a lock; a listener is called outside it, on the writing thread.
// A subscription that ends while another thread is telling its listener
// does not wait for that call: end it once those threads are stopped, or
// let the listener touch only what outlives them.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "platform/eventsink.h"
#include "platform/listeners.h"

namespace brevanto {

class EventListeners {
public:
    using Listener = std::function<void(EventKind kind, std::string_view message)>;

    // Told the lines of `kinds` only; never a Plain line.
    [[nodiscard]] Subscription add(std::span<const EventKind> kinds, Listener listener);
    void notify(EventKind kind, std::string_view message) const;

private:
    struct Entry {
        int id;
        std::vector<EventKind> kinds;
        std::shared_ptr<const Listener> listener;
    };
    struct Shared {
        std::mutex mutex;
        std::vector<Entry> entries;
        int nextId = 0;
    };

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

}  // namespace brevanto
