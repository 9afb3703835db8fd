#include "web/requestsinflight.h"

namespace brevanto {

void RequestsInFlight::begin() {
    m_count.fetch_add(1);
}

void RequestsInFlight::end() {
    if (m_count.fetch_sub(1) != 1) {
        return;
    }
    // Taken after the count reached 0: a waiter that saw it above 0 under
    // the lock is already waiting by now, so it is woken.
    std::lock_guard lock(m_mutex);
    m_none.notify_all();
}

bool RequestsInFlight::waitUntilNone(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_none.wait_for(lock, timeout, [this] { return m_count.load() == 0; });
}

}  // namespace brevanto
