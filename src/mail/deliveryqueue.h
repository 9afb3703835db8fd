// The jobs waiting for a worker that sends them one at a time (the mails,
// each channel's notices), and how many of them may wait. A server that
// takes the connection and never answers costs each job half an hour of
// tries, so a day of notices behind it would pile up for days. Past the
// bound, a job that may give way (a notice) makes room first, the oldest
// one: what matters more is kept over notices, and the latest notices over
// the older ones.
#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

namespace brevanto {

template <typename Job>
class DeliveryQueue {
public:
    // `most` below 2 is taken as 2: the job on its way and one waiting.
    // `givesWay` tells a job that may be given up to make room.
    DeliveryQueue(std::size_t most, std::function<bool(const Job&)> givesWay)
        : m_most(std::max<std::size_t>(most, 2)), m_givesWay(std::move(givesWay)) {}

    // Queues `job` last. When the queue is full, the job given up to make
    // room comes back, to be journaled: the oldest waiting that gives way,
    // else `job` itself when it gives way, else the oldest waiting. The
    // first job is never given up here: the worker is sending it.
    [[nodiscard]] std::optional<Job> push(Job job) {
        if (m_jobs.size() < m_most) {
            m_jobs.push_back(std::move(job));
            return std::nullopt;
        }
        const auto waiting = std::next(m_jobs.begin());
        auto given = std::find_if(waiting, m_jobs.end(), m_givesWay);
        if (given == m_jobs.end()) {
            if (m_givesWay(job)) {
                return job;
            }
            given = waiting;
        }
        Job dropped = std::move(*given);
        m_jobs.erase(given);
        m_jobs.push_back(std::move(job));
        return dropped;
    }

    const Job& front() const { return m_jobs.front(); }
    void popFront() { m_jobs.pop_front(); }
    bool empty() const { return m_jobs.empty(); }
    std::size_t size() const { return m_jobs.size(); }
    auto begin() const { return m_jobs.begin(); }
    auto end() const { return m_jobs.end(); }

private:
    std::deque<Job> m_jobs;
    std::size_t m_most;
    std::function<bool(const Job&)> m_givesWay;
};

}  // namespace brevanto
