/*
 * Listeners live in one Shared block held by shared_ptr. Each add gets an id and a Subscription
 * whose closure keeps only a weak_ptr, so ending it after the EventListeners is gone does nothing.
 * notify copies the matching listeners' pointers under the lock and calls them after releasing it.
 */
#include "store/eventlisteners.h"

#include <algorithm>

namespace brevanto {

Subscription EventListeners::add(std::span<const EventKind> kinds, Listener listener) {
    std::lock_guard lock(m_shared->mutex);
    const int id = m_shared->nextId++;
    m_shared->entries.push_back(
        {id, {kinds.begin(), kinds.end()}, std::make_shared<const Listener>(std::move(listener))});
    return Subscription([weak = std::weak_ptr<Shared>(m_shared), id] {
        if (const auto shared = weak.lock()) {
            std::lock_guard lock(shared->mutex);
            std::erase_if(shared->entries, [id](const Entry& e) { return e.id == id; });
        }
    });
}

void EventListeners::notify(EventKind kind, std::string_view message) const {
    // Plain lines reach no listener, whatever kinds were asked for.
    if (kind == EventKind::Plain) {
        return;
    }
    std::vector<std::shared_ptr<const Listener>> told;
    {
        std::lock_guard lock(m_shared->mutex);
        for (const Entry& entry : m_shared->entries) {
            if (std::find(entry.kinds.begin(), entry.kinds.end(), kind) != entry.kinds.end()) {
                told.push_back(entry.listener);
            }
        }
    }
    for (const auto& listener : told) {
        (*listener)(kind, message);
    }
}

}  // namespace brevanto
