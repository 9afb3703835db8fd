/*
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal through a pipe. The handler writes the signal
 * number as one byte, and a socket notifier on the main loop reads the byte and emits received.
 */
#include "runtime/shutdownsignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <QMetaMethod>

namespace brevanto {

namespace {

int pipeFds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int signal) {
    // Only write() is called here, because a signal handler may call only async-signal-safe
    // functions.
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Nothing to do if the pipe is full: a close is already on its way.
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[1], &byte, 1);
}

}  // namespace

bool ShutdownSignals::heard() const {
    return isSignalConnected(QMetaMethod::fromSignal(&ShutdownSignals::received));
}

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {
    // The pipe is non-blocking, so neither the handler's write nor the read loop ever waits. If
    // the pipe cannot be made, no handler is installed and the signals keep their default action.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("brevanto: no pipe for the shutdown signals");
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &ShutdownSignals::readPipe);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

ShutdownSignals::~ShutdownSignals() {
    // Default actions come back before the pipe closes, so no handler writes to a closed
    // descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    for (const int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
    m_notifier.reset();
    for (int& fd : pipeFds) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

void ShutdownSignals::readPipe() {
    unsigned char byte = 0;
    while (::read(pipeFds[0], &byte, 1) == 1) {
        m_arrived = true;
        if (m_arrivalHook) {
            m_arrivalHook();
        }
        // During start-up nothing hears it yet: the program closes as soon
        // as it is built (arrived()).
        if (heard()) {
            emit received(byte);
        }
    }
}

}  // namespace brevanto
