#include "web/webvisits.h"

#include <climits>

#include "platform/optionalhooks.h"
#include "web/visitline.h"

namespace brevanto {

WebVisits::WebVisits(const WebHooks& hooks) : m_hooks(hooks) {
    m_hooks.eventList.indexBy(&visitAddress);
}

void WebVisits::RecordWebVisit(std::string_view address) {
    const std::string dateTime = m_hooks.format.formatDateTime(m_hooks.clock.now());
    callIfSet(m_hooks.wakeReader);
    // A client seen before is counted under the list's lock alone; only a
    // first visit takes this one, and looks again under it.
    if (countAgain(address, dateTime)) {
        return;
    }
    std::lock_guard lock(m_mutex);
    if (!countAgain(address, dateTime)) {
        m_hooks.events.WriteEvent(visitLine(dateTime, address, 1));
    }
}

bool WebVisits::countAgain(std::string_view address, std::string_view dateTime) {
    return m_hooks.eventList.moveToEnd(address, [&](std::string_view line) {
        const long long count = visitCount(line);
        return visitLine(dateTime, address, count < LLONG_MAX ? count + 1 : count);
    });
}

}  // namespace brevanto
