#include "inverter-sim/terminalfrontend.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

namespace brevanto::sim {
namespace {

[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(std::filesystem::path linkPath, bool paced)
    : m_linkPath(std::move(linkPath)), m_paced(paced), m_terminal(m_linkPath), m_transmit(paced) {}

pollfd TerminalFrontEnd::watched() const {
    return {m_terminal.master(), static_cast<short>(POLLIN | (m_full ? POLLOUT : 0)), 0};
}

void TerminalFrontEnd::receive(SteadyTime /*now*/, std::vector<uint8_t>& fromPc) {
    // Room may have come; a write that finds none says so again.
    m_full = false;
    if (!m_terminal.plugged()) {
        return;
    }
    std::array<uint8_t, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(m_terminal.master(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            return;
        }
        if (n <= 0) {
            fail("cannot read the serial line");
        }
        fromPc.insert(fromPc.end(), buffer.begin(), buffer.begin() + n);
    }
}

void TerminalFrontEnd::send(std::vector<uint8_t> reply, SteadyTime start) {
    m_transmit.send(std::move(reply), start);
}

std::optional<SteadyTime> TerminalFrontEnd::nextDue() const {
    return m_full ? std::nullopt : m_transmit.nextDue();
}

// When the client stops reading and the pseudo-terminal fills up, the rest
// waits for room; paced bytes then go out late, together.
void TerminalFrontEnd::writeDue(SteadyTime now) {
    while (!m_full && m_terminal.plugged()) {
        const std::span<const uint8_t> due = m_transmit.due(now);
        if (due.empty()) {
            return;
        }
        const ssize_t n = ::write(m_terminal.master(), due.data(), due.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            m_full = true;
            return;
        }
        if (n < 0) {
            fail("cannot write the serial line");
        }
        m_transmit.written(static_cast<size_t>(n));
    }
}

void TerminalFrontEnd::babble(std::span<const uint8_t> noise) {
    if (!m_terminal.plugged()) {
        return;
    }
    // A full line drops the noise, as a real one would overrun.
    [[maybe_unused]] const ssize_t n = ::write(m_terminal.master(), noise.data(), noise.size());
}

void TerminalFrontEnd::unplug() {
    m_terminal.unplug();
    m_transmit = TransmitLine(m_paced);
    m_full = false;
}

ConsoleRefusal TerminalFrontEnd::plug() {
    m_terminal.plug();
    return std::nullopt;
}

}  // namespace brevanto::sim
