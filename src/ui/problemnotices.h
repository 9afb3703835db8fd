// The journal's lines that a warning or a fault of the unit began, handed
// one by one to the main thread, where the tray tells them while the window
// waits there. They are told by the line's kind, whatever its words say.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/listeners.h"
#include "platform/mainthreadinvoker.h"
#include "store/eventlog.h"

namespace brevanto {

struct ProblemNotice {
    bool fault = false;
    std::string line;  // the journal's words: "Inverter fault: Bus over."
    bool operator==(const ProblemNotice&) const = default;
};

class ProblemNotices {
public:
    using Tell = std::function<void(const ProblemNotice&)>;

    // `tell` runs on the main thread, and never once this is gone.
    ProblemNotices(EventLog& journal, MainThreadInvoker& mainThread, Tell tell);

private:
    std::shared_ptr<const Tell> m_tell;
    Subscription m_lines;
};

}  // namespace brevanto
