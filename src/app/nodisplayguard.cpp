#include "app/nodisplayguard.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace brevanto {

namespace {

QtMessageHandler g_previous = nullptr;
// What Qt said while it started, told only once it has: when it cannot
// start, the one line below is all the user reads.
std::vector<std::pair<QtMsgType, QString>> g_held;

std::string displayName() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland != nullptr && *wayland != '\0') {
        return std::string("WAYLAND_DISPLAY=") + wayland;
    }
    const char* x11 = std::getenv("DISPLAY");
    if (x11 != nullptr && *x11 != '\0') {
        return std::string("DISPLAY=") + x11;
    }
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

// A fatal message while the application starts is Qt finding no platform
// to show windows on.
void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr,
                     "brevanto: no display to show the window on (%s); on a board without a "
                     "screen, run 'brevanto --headless'.\n",
                     displayName().c_str());
        std::fflush(stderr);
        std::_Exit(kNoDisplayStatus);
    }
    (void)context;
    g_held.emplace_back(type, message);
}

}  // namespace

NoDisplayGuard::NoDisplayGuard() {
    g_previous = qInstallMessageHandler(onMessage);
}

NoDisplayGuard::~NoDisplayGuard() {
    qInstallMessageHandler(g_previous);
    const QMessageLogContext context;
    for (const auto& [type, message] : std::exchange(g_held, {})) {
        if (g_previous != nullptr) {
            g_previous(type, context, message);
        }
    }
    g_previous = nullptr;
}

}  // namespace brevanto
