#include "ui/problemnotices.h"

#include <array>

namespace brevanto {

namespace {

constexpr std::array kBeginnings{EventKind::InverterFault, EventKind::InverterWarning};

}  // namespace

// A line may be written on any thread, and this may go while a hand-over
// waits in the inbox or a listener still runs: neither touches it, they
// hold only the main thread's inbox, which outlives every window, and the
// teller weakly.
ProblemNotices::ProblemNotices(EventLog& journal, MainThreadInvoker& mainThread, Tell tell)
    : m_tell(std::make_shared<const Tell>(std::move(tell))) {
    m_lines =
        journal.addListener(kBeginnings, [&mainThread, weak = std::weak_ptr<const Tell>(m_tell)](
                                             EventKind kind, std::string_view line) {
            ProblemNotice notice{kind == EventKind::InverterFault, std::string(line)};
            mainThread.post([weak, notice = std::move(notice)] {
                if (const auto tell = weak.lock()) {
                    (*tell)(notice);
                }
            });
        });
}

}  // namespace brevanto
