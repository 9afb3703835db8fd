/*
 * Drives the simulator in a single loop. Each pass runs due script commands, answers frames whose
 * paced arrival time has come, writes due bytes to the link and makes noise while babbling. It
 * then blocks in ppoll until the stop descriptor, the link or the console is readable, or the
 * nearest deadline passes. Frames from the PC are queued with the time the paced receive line
 * gives their last byte, and replies go to the link with that time. Console lines and script
 * commands both pass through catchUp() and then perform(), and the ledger is advanced before each
 * answer and each command.
 */
#include "inverter-sim/eventloop.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <system_error>
#include <type_traits>
#include <variant>

#include "inverter-sim/eepromwrites.h"

namespace brevanto::sim {
namespace {

// Long enough for any scripted reply a person could want to type.
constexpr size_t kMaxConsoleLine = 64 * 1024;

// Lets std::visit take a set of lambdas, with a generic lambda catching every setter alternative
// not named explicitly.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Noise on a loose line: a burst of bytes every so often, 240 a second.
constexpr auto kBabblePeriod = std::chrono::milliseconds(50);
constexpr size_t kBabbleBurst = 12;

double epochNow() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Turns a script step's wall-clock time into steady-clock time; a time already past maps to now,
// so the wait never goes negative.
SteadyTime steadyAt(double epochSeconds) {
    const double left = std::max(0.0, epochSeconds - epochNow());
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(
               std::chrono::duration<double>(left));
}

[[noreturn]] void fail(const char* what) {
    // The exception carries the errno left by the failed call, read at the point of the throw.
    throw std::system_error(errno, std::generic_category(), what);
}

timespec untilDeadline(SteadyTime deadline) {
    // A deadline already past becomes a zero timeout, so ppoll polls and returns at once.
    const auto left = std::max(deadline - std::chrono::steady_clock::now(),
                               std::chrono::steady_clock::duration::zero());
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return timespec{static_cast<time_t>(nanos / 1'000'000'000),
                    static_cast<long>(nanos % 1'000'000'000)};
}

}  // namespace

EventLoop::EventLoop(const LoopSetup& setup)
    : m_setup(setup),
      m_responder(setup.seed, setup.unit),
      m_receive(setup.paced),
      m_noise(static_cast<std::mt19937::result_type>(setup.seed)) {}

void EventLoop::run() {
    // m_running drops on the stop descriptor, on quit, at the end of console input, or when an
    // answer can no longer be written.
    while (m_running) {
        runDueScript();
        const SteadyTime now = std::chrono::steady_clock::now();
        answerDueFrames(now);
        m_setup.link->writeDue(now);
        babble(now);
        waitForEvents();
    }
}

void EventLoop::say(std::string_view line) {
    std::string text(line);
    text += '\n';
    size_t done = 0;
    while (done < text.size()) {
        // Partial writes are resumed from where they stopped, and interrupted writes are retried.
        const ssize_t n = ::write(m_setup.answers, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Nobody is listening any more: nothing left to do.
            m_running = false;
            return;
        }
        done += static_cast<size_t>(n);
    }
}

void EventLoop::waitForEvents() {
    std::optional<SteadyTime> deadline;
    if (!m_pending.empty()) {
        // Only the front frame sets the deadline, matching answerDueFrames, which serves frames
        // from the front only.
        deadline = m_pending.front().receivedAt;
    }
    const auto earliest = [&](SteadyTime due) {
        deadline = deadline ? std::min(*deadline, due) : due;
    };
    if (const auto due = m_setup.link->nextDue()) {
        earliest(*due);
    }
    if (m_babbling) {
        earliest(m_nextBabble);
    }
    if (const auto due = m_setup.script.nextDue()) {
        earliest(steadyAt(*due));
    }
    std::array<pollfd, 3> fds{{
        {m_setup.stop, POLLIN, 0},
        m_setup.link->watched(),
        {m_setup.console, POLLIN, 0},
    }};
    timespec timeout{};
    if (deadline) {
        timeout = untilDeadline(*deadline);
    }
    // Without any deadline ppoll blocks until a descriptor is ready. An interrupted wait just
    // returns so the loop checks everything again.
    if (::ppoll(fds.data(), fds.size(), deadline ? &timeout : nullptr, nullptr) < 0) {
        if (errno == EINTR) {
            return;
        }
        fail("cannot wait for events");
    }
    // Stop takes precedence, so neither the link nor the console is read on that pass.
    if (fds[0].revents != 0) {
        m_running = false;
        return;
    }
    if (fds[1].revents != 0) {
        readLink(std::chrono::steady_clock::now());
    }
    if (fds[2].revents != 0) {
        readConsole();
    }
}

// Bytes from the PC that came before a console command are dealt with
// first, under the settings they arrived under: a command frame sent while
// silent stays unanswered even if "silent off" follows at once.
void EventLoop::catchUp() {
    const SteadyTime now = std::chrono::steady_clock::now();
    readLink(now);
    answerDueFrames(now);
    m_setup.link->writeDue(now);
}

void EventLoop::readLink(SteadyTime now) {
    m_fromPc.clear();
    m_setup.link->receive(now, m_fromPc);
    for (const uint8_t byte : m_fromPc) {
        // Each byte gets its own paced arrival time, so a frame is queued with the time of its
        // last byte.
        const SteadyTime arrived = m_receive.arrived(now);
        if (auto frame = m_splitter.push(byte)) {
            m_pending.push_back({std::move(*frame), arrived});
        }
    }
}

void EventLoop::answerDueFrames(SteadyTime now) {
    // Frames are answered in order: a front frame that is not yet due holds back any that follow
    // it.
    while (!m_pending.empty() && m_pending.front().receivedAt <= now) {
        const PendingFrame& frame = m_pending.front();
        // The ledger is brought up to this moment under the current plant and grid state before
        // the reply changes anything.
        advanceLedger();
        if (auto reply = m_responder.reply(frame.bytes, localInstantNow())) {
            // The reply is tied to the frame's arrival time, not to now, so the link can time it
            // from when the request ended.
            m_setup.link->send(std::move(*reply), frame.receivedAt);
        }
        const ServedAnswer& served = m_responder.lastServed();
        if (served.connectProof) {
            m_ledger.connected(epochNow());
        }
        // Noise on the line spoils whatever goes out meanwhile.
        if (served.reading && !m_babbling) {
            // While babbling, readings are not recorded in the ledger.
            m_ledger.sampled(epochNow(), *served.reading, served.onLine);
        }
        m_pending.pop_front();
    }
}

void EventLoop::advanceLedger() {
    m_ledger.advance(epochNow(), m_responder.plant(), m_responder.onLine());
}

void EventLoop::babble(SteadyTime now) {
    if (!m_babbling || now < m_nextBabble) {
        return;
    }
    // The next burst is timed from now, not from the missed deadline, so a late pass sends one
    // burst rather than several.
    m_nextBabble = now + kBabblePeriod;
    std::array<uint8_t, kBabbleBurst> noise{};
    for (uint8_t& byte : noise) {
        byte = static_cast<uint8_t>(m_noise());
    }
    m_setup.link->babble(noise);
}

// Whatever was on its way over the old line goes with it.
void EventLoop::unplug() {
    m_setup.link->unplug();
    m_pending.clear();
    // Any partial frame is dropped, so bytes through the next adapter start a fresh frame with
    // fresh pacing.
    m_splitter = FrameSplitter{};
    m_receive = ReceiveLine(m_setup.paced);
}

void EventLoop::runDueScript() {
    // Every command due is run, each after catching up on the link; script answers are dropped
    // because nobody reads them.
    while (const auto command = m_setup.script.takeDue(epochNow())) {
        catchUp();
        [[maybe_unused]] const std::string answer = perform(*command);
    }
}

void EventLoop::readConsole() {
    std::array<char, 4096> buffer{};
    const ssize_t n = ::read(m_setup.console, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) {
        return;
    }
    if (n <= 0) {
        // At end of input, a last line without a newline is still performed, unless it is the tail
        // of a line already rejected as too long.
        if (!m_consoleInput.empty() && !m_skippingLongLine) {
            handleLine(m_consoleInput);
        }
        m_running = false;
        return;
    }
    m_consoleInput.append(buffer.data(), static_cast<size_t>(n));
    size_t start = 0;
    // The scan stops once a line clears m_running, so lines after "quit" in the same read are not
    // performed.
    for (size_t end = m_consoleInput.find('\n'); end != std::string::npos && m_running;
         end = m_consoleInput.find('\n', start)) {
        if (!m_skippingLongLine) {
            handleLine(std::string_view(m_consoleInput).substr(start, end - start));
        }
        // The newline that ends a skipped overlong line also ends the skipping, so the next line
        // is handled normally.
        m_skippingLongLine = false;
        start = end + 1;
    }
    m_consoleInput.erase(0, start);
    // Past 64 KiB with no newline, the error is said once and the text is dropped until the next
    // newline.
    if (m_consoleInput.size() > kMaxConsoleLine && !m_skippingLongLine) {
        say("error line too long");
        m_skippingLongLine = true;
    }
    if (m_skippingLongLine) {
        m_consoleInput.clear();
    }
}

void EventLoop::handleLine(std::string_view line) {
    catchUp();
    say(perform(line));
}

std::string EventLoop::perform(std::string_view line) {
    advanceLedger();
    std::string answer = "ok";
    std::visit(Overloaded{
                   [&](const Rejected& rejected) { answer = "error " + rejected.reason; },
                   [&](const Quit&) { m_running = false; },
                   [&](const Report&) { answer = m_ledger.report(); },
                   [&](const ReportEepromWrites&) {
                       answer = eepromWritesLine(m_responder.eepromWrites());
                   },
                   [&](const SetBabble& change) {
                       m_babbling = change.on;
                       // The first burst goes out at once on the next pass.
                       m_nextBabble = std::chrono::steady_clock::now();
                   },
                   [&](const SetPlugged& change) {
                       if (!change.on) {
                           unplug();
                       } else if (const ConsoleRefusal refusal = m_setup.link->plug()) {
                           answer = "error " + *refusal;
                       }
                   },
                   [&](const auto& change) {
                       using Outcome = decltype(m_responder.apply(change));
                       if constexpr (std::is_void_v<Outcome>) {
                           m_responder.apply(change);
                       } else if (const Outcome refusal = m_responder.apply(change)) {
                           answer = "error " + *refusal;
                       }
                   },
               },
               parseConsoleLine(line));
    return answer;
}

}  // namespace brevanto::sim
