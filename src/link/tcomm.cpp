/*
 * Wraps whichever link transport the port name selects and holds it to the protocol's time-outs,
 * turning the transport's results into byte counts, negative codes and LastError values. Open
 * builds a transport through makeTransport, keeps it only when its open worked, and copies its
 * configuration failures. Read, ReadStream, Write and Purge check IsOpen before reaching
 * m_transport, and noteFailure copies the transport's own error code into m_error when a call
 * fails. Close destroys the transport and forgets the path, so the next Open starts from nothing.
 */
#include "link/tcomm.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>

#include "link/descriptorwait.h"
#include "link/frames.h"
#include "link/hidtransport.h"
#include "link/serialtransport.h"
#include "link/transportkind.h"

namespace brevanto {

// Every SerialTransport holds this monitor by reference; the destructor's Close destroys the
// transport before the monitor goes.
TComm::TComm(std::unique_ptr<LineErrorMonitor> lineErrors, BridgeTiming bridgeTiming)
    : m_lineErrors(std::move(lineErrors)), m_bridgeTiming(bridgeTiming) {}

TComm::~TComm() {
    Close();
}

// Any name transportKindOf marks as neither Tcp nor Hid becomes a SerialTransport, which shares
// the one owned line-error monitor; bridges get the configured timing.
std::unique_ptr<LinkTransport> TComm::makeTransport(const std::string& devicePath) const {
    switch (transportKindOf(devicePath)) {
        case TransportKind::Tcp:
            return std::make_unique<TcpTransport>(m_bridgeTiming);
        case TransportKind::Hid:
            return std::make_unique<HidTransport>();
        case TransportKind::Serial:
            break;
    }
    return std::make_unique<SerialTransport>(*m_lineErrors);
}

// A throwaway transport answers: for a serial path that opens, flock-tests and closes the device;
// for a bridge it only parses the name.
int TComm::PortProblem(const std::string& devicePath) const {
    return makeTransport(devicePath)->problem(devicePath);
}

// A transport whose open failed is dropped rather than kept, so IsOpen stays false; the errno goes
// to m_openProblem and m_error takes the fixed kErrorOpenFailed.
void TComm::Open(const std::string& devicePath, int, int, int, int) {
    Close();
    m_error = 0;
    m_configurationFailures.clear();
    auto transport = makeTransport(devicePath);
    m_openProblem = transport->open(devicePath);
    if (m_openProblem != 0) {
        m_error = kErrorOpenFailed;
        return;
    }
    m_transport = std::move(transport);
    m_devicePath = devicePath;
    m_configurationFailures = m_transport->configurationFailures();
}

// The function-local static keeps the returned reference valid even when no transport exists.
const std::string& TComm::LostReason() const {
    static const std::string kNotLost;
    return m_transport ? m_transport->lostReason() : kNotLost;
}

bool TComm::IsOpen() const {
    return m_transport && m_transport->isOpen();
}

// Takes the code the transport recorded for the call that just failed and returns -1, so callers
// can pass the result straight back.
int TComm::noteFailure() {
    m_error = m_transport->error();
    return -1;
}

// The first byte may use the whole remaining budget; once anything has arrived each wait is capped
// at intervalMs. For count 10 on a serial line the budget is 20 x 10 + 200 = 400 ms, then at most
// 50 ms per further wait; an empty wait ends the loop with the partial count.
int TComm::readBounded(uint8_t* buffer, int count, int totalMs, int intervalMs) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(totalMs);
    int got = 0;
    while (got < count) {
        int timeoutMs = millisecondsUntil(deadline);
        if (got > 0) {
            timeoutMs = std::min(timeoutMs, intervalMs);
        }
        const int n = m_transport->readSome(buffer + got, count - got, timeoutMs);
        if (n < 0) {
            return noteFailure();
        }
        if (n == 0) {
            break;
        }
        got += n;
    }
    return got;
}

// A link whose first byte takes longer than the line's silence (a bridge)
// gets the difference on top of the line's time-outs.
int TComm::firstByteExtraMs() const {
    // A serial line's first-byte time-out equals kStreamSilenceMs, giving 0; a TcpTransport gets
    // 1500 - 220 = 1280 ms extra.
    return std::max(0, m_transport->firstByteTimeoutMs() - kStreamSilenceMs);
}

// m_error is cleared on entry, so a 0 result with LastError() at 0 means plain silence. For 5
// bytes over a bridge the budget is 20 x 5 + 200 + 1280 = 1580 ms.
int TComm::Read(uint8_t* buffer, int count) {
    m_error = 0;
    if (!IsOpen()) {
        return kReadStateUnknown;
    }
    switch (m_transport->checkLineErrors()) {
        case LineErrorMonitor::State::QueryFailed:
            return kReadStateUnknown;
        case LineErrorMonitor::State::ErrorPending:
            m_error = EIO;
            return kReadLineError;
        case LineErrorMonitor::State::Clean:
            break;
    }
    return readBounded(buffer, count,
                       kByteTimeoutMs * count + kConstantTimeoutMs + firstByteExtraMs(),
                       kIntervalTimeoutMs);
}

// The CR may sit anywhere in the chunk; bytes after it in the same chunk are still counted.
bool TComm::endsReply(const uint8_t* chunk, int count) const {
    return m_transport->endsAtCarriageReturn() &&
           std::find(chunk, chunk + count, kCarriageReturn) != chunk + count;
}

// Each byte gets its own 220 ms, as a one-byte read would give it: the loop
// takes whatever has arrived and ends on the first wait that sees nothing.
// The first byte gets what the link needs, and a link that cuts replies into
// reports or segments ends them at the CR instead of waiting out the silence.
int TComm::ReadStream(uint8_t* buffer, int capacity) {
    if (!IsOpen()) {
        return -1;
    }
    std::array<uint8_t, 256> chunk{};
    // With capacity 100, up to 200 bytes are counted but only the first 100 stored.
    const int drainLimit = kStreamDrainFactor * capacity;
    int received = 0;
    int waitMs = m_transport->firstByteTimeoutMs();
    bool resent = false;
    while (received < drainLimit) {
        const int want = std::min(static_cast<int>(chunk.size()), drainLimit - received);
        const int n = m_transport->readSome(chunk.data(), want, waitMs);
        if (n < 0) {
            noteFailure();
            // Encodes a failure into the count: nothing received gives -1, 5 bytes received gives
            // 4.
            return received - 1;
        }
        if (n == 0) {
            // An empty wait ends the read, except once per call when nothing has come yet and the
            // transport has sent the command again; the retry waits the same first-byte time.
            if (received > 0 || resent || !m_transport->resendAfterSilence()) {
                break;
            }
            resent = true;
            continue;
        }
        // With capacity 100, 90 received and a 30-byte chunk, 10 bytes are copied and received
        // becomes 120.
        const int room = std::max(0, capacity - received);
        if (room > 0) {
            std::copy_n(chunk.begin(), std::min(n, room), buffer + received);
        }
        received += n;
        if (endsReply(chunk.data(), n)) {
            break;
        }
        // After the first chunk every wait shrinks to the silence window.
        waitMs = kStreamSilenceMs;
    }
    return received;
}

// One deadline covers all partial writes: 8 bytes get 20 x 8 + 200 = 360 ms. A 0 from writeSome
// means the deadline passed, and the partial count is returned.
int TComm::Write(const uint8_t* buffer, int count) {
    if (!IsOpen()) {
        return -1;
    }
    const auto deadline =
        SteadyClock::now() + std::chrono::milliseconds(kByteTimeoutMs * count + kConstantTimeoutMs);
    int written = 0;
    while (written < count) {
        const int n =
            m_transport->writeSome(buffer + written, count - written, millisecondsUntil(deadline));
        // A failed write takes the pending line error with it, so the next
        // read starts from a clean line.
        if (n < 0) {
            noteFailure();
            m_transport->checkLineErrors();
            return -1;
        }
        if (n == 0) {
            break;
        }
        written += n;
    }
    return written;
}

void TComm::Purge() {
    if (IsOpen()) {
        m_transport->purge();
    }
}

// m_error and m_configurationFailures survive Close and still describe the last Open or I/O call.
void TComm::Close() {
    if (m_transport) {
        m_transport->close();
    }
    m_transport.reset();
    m_devicePath.clear();
}

}  // namespace brevanto
