/*
 * Sends systemd readiness, stopping and watchdog pings through sd_notify.
 */
#include "runtime/servicenotifier.h"

#include <chrono>
#include <cstdint>

#include <systemd/sd-daemon.h>

namespace brevanto {

ServiceNotifier::ServiceNotifier() {
    std::uint64_t intervalUs = 0;
    if (sd_watchdog_enabled(0, &intervalUs) <= 0 || intervalUs == 0) {
        return;
    }
    QObject::connect(&m_watchdog, &QTimer::timeout, [] { sd_notify(0, "WATCHDOG=1"); });
    // Converts microseconds to milliseconds and halves the result: WatchdogSec=30 gives 30,000,000
    // µs and a ping every 15,000 ms.
    m_watchdog.start(std::chrono::milliseconds(intervalUs / 2000));
}

void ServiceNotifier::ready(const std::string& status) {
    sd_notify(0, ("READY=1\nSTATUS=" + status).c_str());
}

void ServiceNotifier::stopping() {
    m_watchdog.stop();
    sd_notify(0, "STOPPING=1");
}

}  // namespace brevanto
