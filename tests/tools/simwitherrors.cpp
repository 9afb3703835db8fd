/*
 * Runs brevanto-sim as a child unpaced, with its input, output and errors all piped. The
 * constructor blocks until the first output line reads "ready <link>". command then writes one
 * console line and reads one line back. readLine keeps bytes read past a newline in
 * m_pendingOutput for the next call. Every wait is bounded by kSimTimeout through poll. waitForEnd
 * drains the error pipe before reaping the child.
 */
#include "tools/simwitherrors.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>

#include "support/simprocess.h"

namespace brevanto::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for fd to be readable before the deadline and appends what comes;
// false at its end. Throws when nothing comes in time.
bool readMore(int fd, Clock::time_point deadline, std::string& text, const std::string& awaited) {
    // Rounding up lets a deadline less than a millisecond away still poll briefly. max turns a
    // deadline already past into a check without waiting.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd readable{fd, POLLIN, 0};
    // A timeout (0) and a poll error (-1) both throw.
    if (::poll(&readable, 1, static_cast<int>(std::max<long long>(left.count(), 0))) != 1) {
        throw std::runtime_error("brevanto-sim did not send " + awaited + " in time");
    }
    std::array<char, 512> buffer{};
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    // 0 means the pipe reached its end, and a read error is treated the same way.
    if (n <= 0) {
        return false;
    }
    text.append(buffer.data(), static_cast<size_t>(n));
    return true;
}

}  // namespace

SimWithErrors::SimWithErrors(const std::vector<std::string>& extraArguments)
    : m_linkPath(m_dir / "ttyINV") {
    std::vector<std::string> argv{simulatorPath(), "--link", m_linkPath.string(), "--no-pacing"};
    argv.insert(argv.end(), extraArguments.begin(), extraArguments.end());
    m_child = std::make_unique<ChildProcess>(
        argv, ChildProcess::Options{.input = ChildProcess::Stream::Pipe,
                                    .output = ChildProcess::Stream::Pipe,
                                    .errors = ChildProcess::Stream::Pipe});
    const std::string line = readLine("its ready line");
    // Any first line other than the exact ready line fails construction.
    if (line != "ready " + m_linkPath.string()) {
        throw std::runtime_error("brevanto-sim said '" + line + "', not that it was ready");
    }
}

std::string SimWithErrors::command(std::string_view line) {
    const std::string text = std::string(line) + "\n";
    // A short write counts as failure.
    if (::write(m_child->input(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        throw std::runtime_error("cannot write to brevanto-sim");
    }
    return readLine("an answer to '" + std::string(line) + "'");
}

std::string SimWithErrors::readLine(const std::string& awaited) {
    // The deadline is set afresh for each line, not once per command.
    const auto deadline = Clock::now() + kSimTimeout;
    for (;;) {
        if (const size_t end = m_pendingOutput.find('\n'); end != std::string::npos) {
            std::string line = m_pendingOutput.substr(0, end);
            m_pendingOutput.erase(0, end + 1);
            return line;
        }
        if (!readMore(m_child->output(), deadline, m_pendingOutput, awaited)) {
            throw std::runtime_error("brevanto-sim ended before it sent " + awaited);
        }
    }
}

// The errors are read to their end before the wait, so a simulator that
// wrote more than a pipe holds cannot block on it.
SimWithErrors::Ending SimWithErrors::waitForEnd() {
    Ending ending;
    const auto deadline = Clock::now() + kSimTimeout;
    // The empty loop reads standard error until its end. A pipe still open past the deadline
    // throws instead.
    while (readMore(m_child->errors(), deadline, ending.errors, "the end of its errors")) {
    }
    const auto status = m_child->waitForExit(kSimTimeout);
    if (!status) {
        throw std::runtime_error("brevanto-sim did not end in time");
    }
    ending.exitStatus = *status;
    return ending;
}

}  // namespace brevanto::testing
