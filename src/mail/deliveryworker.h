// A thread that sends jobs one at a time, in the order they were asked
// for, so the main thread never waits for the network: the mails, and each
// channel's notices. A job that meets a passing failure (no connection, a
// time-out, a server's "later") is tried again after each of the retry
// delays, about half an hour in all, and then given up; a failure for good
// is not tried again. At most a bound of jobs wait (see DeliveryQueue for
// which one makes room). Every journal line and every "finished" reaches
// the main thread through its inbox, in order; a post that runs after the
// worker has gone finds it gone and does nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "mail/deliveryqueue.h"
#include "platform/listeners.h"
#include "platform/services.h"

namespace brevanto {

// A line the worker has the journal write.
struct JournalLine {
    EventLevel level = EventLevel::Information;
    std::string text;
};

// What one try at a job came to.
struct DeliveryTry {
    // A passing failure: worth another try.
    bool again = false;
    // Why the job did not go out, in the journal's words; empty when it went
    // out, and for a try that says how it went in event lines of its own.
    std::string failure{};
};

// The waits before the second, third and fourth try.
inline std::vector<std::chrono::milliseconds> halfAnHourOfRetries() {
    using std::chrono::minutes;
    return {minutes(5), minutes(10), minutes(15)};
}

template <typename Job>
class DeliveryWorker {
public:
    using RetryDelays = std::vector<std::chrono::milliseconds>;
    using Event = std::function<void(std::string)>;
    // One try, on the worker's thread: its event lines go to `event` as they
    // happen. It gives up soon once `cancel` is set (the program is ending).
    using Attempt = std::function<DeliveryTry(const Job& job, const Event& event,
                                              const std::atomic<bool>& cancel)>;
    using FinishedListener = std::function<void(const Job& job, const DeliveryTry& last)>;

    // What the journal says of a job. Each is asked on whichever thread the
    // line comes up, and must only read the job.
    struct Words {
        // Before the wait for another try; empty: tries are not journaled
        // one by one.
        std::function<JournalLine(const Job&, std::chrono::milliseconds delay)> retry;
        // Given up: after its last try, or at the failure for good a try named.
        std::function<JournalLine(const Job&, std::size_t tries, const DeliveryTry& last)> givenUp;
        // Given up to make room in a full queue.
        std::function<JournalLine(const Job&)> noRoom;
        // Asked for once the worker had ended, or still unsent at the end.
        std::function<JournalLine(const Job&)> notSent;
    };

    DeliveryWorker(const Services& services, DeliveryQueue<Job> queue, RetryDelays retryDelays,
                   Words words, Attempt attempt)
        : m_services(services),
          m_retryDelays(std::move(retryDelays)),
          m_words(std::move(words)),
          m_attempt(std::move(attempt)),
          m_shared(std::make_shared<Shared>(services.events)),
          m_queue(std::move(queue)),
          m_thread([this] { serve(); }) {}
    // Ends the thread without waiting for the queue: see drainAtClose.
    ~DeliveryWorker() { stop(); }
    DeliveryWorker(const DeliveryWorker&) = delete;
    DeliveryWorker& operator=(const DeliveryWorker&) = delete;

    // Main thread; returns at once. A job given up to make room is
    // journaled in its place among the worker's own lines.
    void push(Job job) {
        std::unique_lock lock(m_mutex);
        if (m_stopping) {
            lock.unlock();
            write(m_words.notSent(job));
            return;
        }
        std::optional<Job> givenUp = m_queue.push(std::move(job));
        lock.unlock();
        m_changed.notify_all();
        if (givenUp) {
            journal(m_words.noRoom(*givenUp));
        }
    }

    // Told on the main thread after every job's way out: sent, failed, or
    // given up after its tries.
    [[nodiscard]] Subscription addFinishedListener(FinishedListener listener) {
        return m_shared->finished.add(std::move(listener));
    }

    // Jobs asked for and not yet out of the worker (any thread).
    std::size_t pending() const {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }

    // The program's end: the queue gets up to `limit` to go out, while the
    // main thread's inbox is served; each job still unsent is journaled.
    // Then the thread ends.
    void drainAtClose(std::chrono::milliseconds limit) {
        m_services.mainThread.runUntil([this] { return pending() == 0; }, limit);
        stop();
        // What the worker said before it stopped comes first.
        m_services.mainThread.runPending();
        journalUnsent();
    }

    // Ends the thread, cutting short the try under way; what is queued
    // stays, for journalUnsent.
    void stop() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_cancel = true;
        m_changed.notify_all();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // Once stopped: a line for each job still queued.
    void journalUnsent() {
        for (const Job& job : m_queue) {
            write(m_words.notSent(job));
        }
    }

private:
    struct Shared {
        explicit Shared(EventSink& sink) : events(sink) {}
        EventSink& events;
        Listeners<Job, DeliveryTry> finished;
    };

    void serve() {
        for (;;) {
            std::optional<Job> job;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
                if (m_stopping) {
                    return;
                }
                job = m_queue.front();
            }
            std::optional<DeliveryTry> last = deliver(*job);
            {
                std::lock_guard lock(m_mutex);
                // A job cut short by the end stays queued: it is journaled
                // as not sent.
                if (!last) {
                    return;
                }
                m_queue.popFront();
            }
            m_changed.notify_all();
            told([out = std::move(*job), last = std::move(*last)](Shared& shared) {
                shared.finished.notify(out, last);
            });
        }
    }

    // The last try; nothing when the end cut the job short, before it was
    // sent or given up.
    std::optional<DeliveryTry> deliver(const Job& job) {
        const Event event = [this](std::string line) {
            journal({EventLevel::Information, std::move(line)});
        };
        for (std::size_t attempt = 0;; ++attempt) {
            DeliveryTry tried = m_attempt(job, event, m_cancel);
            if (!tried.again) {
                if (!tried.failure.empty()) {
                    journal(m_words.givenUp(job, attempt + 1, tried));
                }
                return tried;
            }
            if (m_cancel) {
                return std::nullopt;
            }
            if (attempt == m_retryDelays.size()) {
                journal(m_words.givenUp(job, attempt + 1, tried));
                return tried;
            }
            const std::chrono::milliseconds delay = m_retryDelays[attempt];
            if (m_words.retry) {
                journal(m_words.retry(job, delay));
            }
            if (!waitBeforeRetry(delay)) {
                return std::nullopt;
            }
        }
    }

    // Sleeps `delay` unless the worker stops meanwhile; false then.
    bool waitBeforeRetry(std::chrono::milliseconds delay) {
        std::unique_lock lock(m_mutex);
        return !m_changed.wait_for(lock, delay, [this] { return m_stopping; });
    }

    void write(const JournalLine& line) { m_services.events.WriteEvent(line.level, line.text); }

    void journal(JournalLine line) {
        told([line = std::move(line)](Shared& shared) {
            shared.events.WriteEvent(line.level, line.text);
        });
    }

    void told(std::function<void(Shared&)> work) {
        m_services.mainThread.post(
            [weak = std::weak_ptr<Shared>(m_shared), work = std::move(work)] {
                if (const auto shared = weak.lock()) {
                    work(*shared);
                }
            });
    }

    const Services& m_services;
    const RetryDelays m_retryDelays;
    const Words m_words;
    const Attempt m_attempt;
    std::shared_ptr<Shared> m_shared;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    DeliveryQueue<Job> m_queue;
    bool m_stopping = false;
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

}  // namespace brevanto
