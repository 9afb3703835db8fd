/*
 * Plays a unit on a pseudo-terminal from a fixed table of replies. A background thread polls both
 * the terminal's master side and a stop pipe, feeds each byte read to a frame splitter, and passes
 * every finished frame to answer(). answer() records each command whose check is right and writes
 * back the table's bytes for it. The constructor makes the pipe before it starts the thread. The
 * destructor writes one byte to the pipe, which wakes poll and ends serve, then joins the thread.
 * heard() copies the record under the mutex it shares with that thread.
 */
#include "scriptedunit.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <span>
#include <system_error>

#include "inverter-sim/framesplitter.h"
#include "link/framecrc.h"

namespace brevanto::testing {
namespace {

// The command of a frame whose check is right (the CR already cut off).
std::optional<std::string> checkedCommand(const std::vector<uint8_t>& frame) {
    // A frame too short to hold the two check bytes has no command at all.
    if (frame.size() < 2) {
        return std::nullopt;
    }
    const std::span<const uint8_t> text = std::span(frame).first(frame.size() - 2);
    const uint16_t check = FrameCrc(text);
    // The check follows the text with its high byte first. For a frame "QMOD" plus two bytes, the
    // text is the first 4 bytes and the check is read from bytes 4 and 5.
    if (frame[text.size()] != highByte(check) || frame[text.size() + 1] != lowByte(check)) {
        return std::nullopt;
    }
    return std::string(text.begin(), text.end());
}

}  // namespace

ScriptedUnit::ScriptedUnit(const std::filesystem::path& linkPath, Answers answers)
    : m_link(linkPath, m_terminal.slavePath()), m_answers(std::move(answers)) {
    std::array<int, 2> stop{};
    if (::pipe2(stop.data(), O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot make the stop pipe");
    }
    m_stopRead.reset(stop[0]);
    m_stopWrite.reset(stop[1]);
    // The thread starts last, so the pipe and the terminal it polls already exist when serve runs.
    m_thread = std::thread([this] { serve(); });
}

ScriptedUnit::~ScriptedUnit() {
    const char stop = 0;
    [[maybe_unused]] const ssize_t written = ::write(m_stopWrite.get(), &stop, 1);
    m_thread.join();
}

std::vector<std::string> ScriptedUnit::heard() const {
    std::lock_guard lock(m_mutex);
    return m_heard;
}

void ScriptedUnit::serve() {
    sim::FrameSplitter splitter;
    std::array<pollfd, 2> watched{
        {{m_terminal.master(), POLLIN, 0}, {m_stopRead.get(), POLLIN, 0}}};
    while (true) {
        // A timeout of -1 blocks until either descriptor is readable. An interrupted poll is
        // retried, and any other poll failure ends serving.
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        // The stop pipe wins over pending terminal input, so the destructor's byte ends the loop
        // even mid-traffic.
        if (watched[1].revents != 0) {
            return;
        }
        std::array<uint8_t, 256> bytes{};
        // A failed read gives -1, and the loop below then does nothing.
        const ssize_t got = ::read(m_terminal.master(), bytes.data(), bytes.size());
        for (ssize_t i = 0; i < got; ++i) {
            if (const auto frame = splitter.push(bytes[static_cast<size_t>(i)])) {
                answer(*frame);
            }
        }
    }
}

void ScriptedUnit::answer(const std::vector<uint8_t>& frame) {
    const std::optional<std::string> command = checkedCommand(frame);
    if (command) {
        std::lock_guard lock(m_mutex);
        m_heard.push_back(*command);
    }
    // A frame with a bad check, or a command missing from the table, gets no reply at all.
    const auto known = command ? m_answers.find(*command) : m_answers.end();
    if (known == m_answers.end()) {
        return;
    }
    size_t sent = 0;
    const std::vector<uint8_t>& reply = known->second;
    // This loops until the whole reply is out, since the master may take only part of it. EAGAIN
    // and EINTR are retried, and any other write error drops the rest of this reply.
    while (sent < reply.size()) {
        const ssize_t n = ::write(m_terminal.master(), reply.data() + sent, reply.size() - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (errno != EAGAIN && errno != EINTR) {
            return;
        }
    }
}

}  // namespace brevanto::testing
