// Hands a control page's change to the main thread, where the control
// lives, and lets the connection thread wait for what the control said, so
// that a change stopped before the line is answered with its reason.
//
// The one wait of a connection thread for the main thread, and so bounded
// twice: by a patience, after which the change is given up (it is then
// never asked, whenever the main thread gets to it), and by close(), which
// the main thread calls before it stops a server: a stop waits for its
// connection threads, and a thread waiting for the main thread would keep
// the stop waiting until its patience ran out.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "control/controlrecord.h"
#include "platform/mainthreadinvoker.h"

namespace brevanto {

class ControlRequestRelay {
public:
    // Runs on the main thread: the record of a change stopped before the
    // line, or nothing when it went to the unit.
    using Request = std::function<std::optional<ControlRecord>()>;

    enum class Outcome {
        Asked,   // the main thread ran it
        Busy,    // the main thread did not get to it in time; it never will
        Closed,  // a server is stopping; not asked
    };
    struct Answer {
        Outcome outcome = Outcome::Closed;
        std::optional<ControlRecord> stopped;
    };

    ControlRequestRelay(MainThreadInvoker& mainThread, std::chrono::milliseconds patience);

    // On a connection thread; returns once the main thread has run
    // `request`, or the patience has passed, or close() was called.
    Answer ask(Request request);

    // On the main thread: every wait ends at once with Closed, and every
    // ask until open() is answered so without waiting.
    void close();
    void open();

private:
    struct Pending;

    bool enlist(const std::shared_ptr<Pending>& pending);
    void release(const std::shared_ptr<Pending>& pending);
    static void runOnMainThread(Pending& pending, const Request& request);

    MainThreadInvoker& m_mainThread;
    const std::chrono::milliseconds m_patience;
    std::mutex m_mutex;
    bool m_closed = false;
    std::vector<std::shared_ptr<Pending>> m_waiting;
};

}  // namespace brevanto
