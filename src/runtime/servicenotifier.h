// What systemd hears of the service (Type=notify): ready once the settings
// are applied and the web server listens, a watchdog ping from the main
// loop for as long as it turns (a frozen main thread stops them, and
// systemd restarts the service), and stopping at the end. Without systemd
// (no NOTIFY_SOCKET) every call does nothing.
#pragma once

#include <string>

#include <QTimer>

namespace brevanto {

class ServiceNotifier {
public:
    // Starts the pings at half the interval systemd asks for (WatchdogSec=).
    ServiceNotifier();
    ServiceNotifier(const ServiceNotifier&) = delete;
    ServiceNotifier& operator=(const ServiceNotifier&) = delete;

    void ready(const std::string& status);
    void stopping();

private:
    QTimer m_watchdog;
};

}  // namespace brevanto
