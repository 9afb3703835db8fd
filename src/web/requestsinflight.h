// Counts the requests a server is answering, so that a stop can let them
// finish before it closes their connections. Every request counts itself in
// and out, on the pool's threads at once: the count is an atomic, and the
// lock is only taken to wake a stop waiting for the last one.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace brevanto {

class RequestsInFlight {
public:
    void begin();
    void end();
    // True when none was left before the time-out.
    bool waitUntilNone(std::chrono::milliseconds timeout);

private:
    std::atomic<int> m_count{0};
    std::mutex m_mutex;
    std::condition_variable m_none;
};

}  // namespace brevanto
