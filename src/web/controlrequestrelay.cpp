#include "web/controlrequestrelay.h"

#include <algorithm>
#include <condition_variable>

namespace brevanto {

struct ControlRequestRelay::Pending {
    enum class State { Waiting, Running, Done, GivenUp };

    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Waiting;
    Outcome givenUpAs = Outcome::Busy;
    std::optional<ControlRecord> stopped;
};

ControlRequestRelay::ControlRequestRelay(MainThreadInvoker& mainThread,
                                         std::chrono::milliseconds patience)
    : m_mainThread(mainThread), m_patience(patience) {}

ControlRequestRelay::Answer ControlRequestRelay::ask(Request request) {
    auto pending = std::make_shared<Pending>();
    if (!enlist(pending)) {
        return {Outcome::Closed, std::nullopt};
    }
    // The work holds the pending state, not the relay: it may run after the
    // relay has gone, and then finds itself given up.
    m_mainThread.post(
        [pending, request = std::move(request)] { runOnMainThread(*pending, request); });
    Answer answer;
    {
        std::unique_lock lock(pending->mutex);
        using State = Pending::State;
        pending->changed.wait_for(lock, m_patience,
                                  [&] { return pending->state != State::Waiting; });
        if (pending->state == State::Waiting) {
            pending->state = State::GivenUp;
        }
        // Once the main thread has begun it, it ends soon: the control
        // only checks and queues.
        pending->changed.wait(lock, [&] { return pending->state != State::Running; });
        answer = pending->state == State::Done ? Answer{Outcome::Asked, pending->stopped}
                                               : Answer{pending->givenUpAs, std::nullopt};
    }
    release(pending);
    return answer;
}

bool ControlRequestRelay::enlist(const std::shared_ptr<Pending>& pending) {
    std::lock_guard lock(m_mutex);
    if (m_closed) {
        return false;
    }
    m_waiting.push_back(pending);
    return true;
}

void ControlRequestRelay::release(const std::shared_ptr<Pending>& pending) {
    std::lock_guard lock(m_mutex);
    std::erase(m_waiting, pending);
}

void ControlRequestRelay::runOnMainThread(Pending& pending, const Request& request) {
    {
        std::lock_guard lock(pending.mutex);
        if (pending.state != Pending::State::Waiting) {
            return;
        }
        pending.state = Pending::State::Running;
    }
    std::optional<ControlRecord> stopped;
    bool done = false;
    try {
        stopped = request();
        done = true;
    } catch (...) {
        // Nothing leaves work on the main thread; the client hears that
        // its change was not taken.
    }
    {
        std::lock_guard lock(pending.mutex);
        pending.stopped = std::move(stopped);
        pending.state = done ? Pending::State::Done : Pending::State::GivenUp;
    }
    pending.changed.notify_all();
}

// On the main thread, so no request is running now: each wait still
// waiting ends here.
void ControlRequestRelay::close() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    for (const std::shared_ptr<Pending>& pending : m_waiting) {
        {
            std::lock_guard pendingLock(pending->mutex);
            if (pending->state == Pending::State::Waiting) {
                pending->state = Pending::State::GivenUp;
                pending->givenUpAs = Outcome::Closed;
            }
        }
        pending->changed.notify_all();
    }
}

void ControlRequestRelay::open() {
    std::lock_guard lock(m_mutex);
    m_closed = false;
}

}  // namespace brevanto
