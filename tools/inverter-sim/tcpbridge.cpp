#include "inverter-sim/tcpbridge.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "inverter-sim/listeningsocket.h"

namespace brevanto::sim {
namespace {

std::optional<SteadyTime::duration> idleTime(std::optional<double> seconds) {
    if (!seconds) {
        return std::nullopt;
    }
    return std::chrono::duration_cast<SteadyTime::duration>(
        std::chrono::duration<double>(*seconds));
}

}  // namespace

TcpBridge::TcpBridge(const TcpOptions& options, bool paced, uint64_t seed)
    : m_address(resolveTcpAddress(options.host, options.port)),
      m_paced(paced),
      m_split(options.split),
      m_transmit(paced, kWholeReply),
      m_idle(idleTime(options.idleDropSeconds)),
      m_random(static_cast<std::mt19937::result_type>(seed)) {
    m_listener = listenTcp(m_address);
    // Port 0 becomes the one the system picked, kept for "plug".
    m_address = boundAddress(m_listener.get());
}

pollfd TcpBridge::watched() const {
    if (m_client.valid()) {
        return {m_client.get(), static_cast<short>(POLLIN | (m_full ? POLLOUT : 0)), 0};
    }
    return {m_listener.get(), POLLIN, 0};
}

void TcpBridge::receive(SteadyTime now, std::vector<uint8_t>& fromPc) {
    // Room may have come; a write that finds none says so again.
    m_full = false;
    if (!m_client.valid()) {
        takeClient(now);
    }
    if (m_client.valid()) {
        readClient(now, fromPc);
    }
}

// While one client stays, the bridge stops listening, so others are refused
// at once, as a bridge that serves one client refuses the rest.
void TcpBridge::takeClient(SteadyTime now) {
    UniqueFd client = acceptClient(m_listener.get());
    if (!client.valid()) {
        return;
    }
    m_client = std::move(client);
    m_listener.reset();
    // Each write is its own segment, so a split reply arrives in pieces.
    const int on = 1;
    ::setsockopt(m_client.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    m_idle.traffic(now);
}

void TcpBridge::readClient(SteadyTime now, std::vector<uint8_t>& fromPc) {
    std::array<uint8_t, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::recv(m_client.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            return;
        }
        if (n <= 0) {
            dropClient();
            return;
        }
        m_idle.pass(std::span(buffer).first(static_cast<size_t>(n)), now, fromPc);
    }
}

// What the bridge held for the client goes with it.
void TcpBridge::dropClient() {
    m_client.reset();
    m_outbox.clear();
    m_full = false;
    m_listener = listenTcp(m_address);
}

void TcpBridge::send(std::vector<uint8_t> reply, SteadyTime start) {
    m_transmit.send(std::move(reply), start);
}

std::optional<SteadyTime> TcpBridge::nextDue() const {
    std::optional<SteadyTime> due = m_transmit.nextDue();
    if (!m_full && !m_outbox.empty() && (!due || m_outbox.front().at < *due)) {
        due = m_outbox.front().at;
    }
    return due;
}

void TcpBridge::writeDue(SteadyTime now) {
    passOnArrivedReplies(now);
    writeSegments(now);
}

// A reply that has come over the serial line while nobody is connected is
// lost, as the bridge has nobody to pass it to.
void TcpBridge::passOnArrivedReplies(SteadyTime now) {
    for (std::span<const uint8_t> reply = m_transmit.due(now); !reply.empty();
         reply = m_transmit.due(now)) {
        if (m_client.valid() && m_split) {
            for (ReplySegment& segment : splitReply(reply, now, m_random)) {
                m_outbox.push_back(std::move(segment));
            }
        } else if (m_client.valid()) {
            m_outbox.push_back({{reply.begin(), reply.end()}, now});
        }
        m_transmit.written(reply.size());
    }
}

void TcpBridge::writeSegments(SteadyTime now) {
    while (!m_full && m_client.valid() && !m_outbox.empty() && m_outbox.front().at <= now) {
        std::vector<uint8_t>& bytes = m_outbox.front().bytes;
        size_t written = 0;
        const bool whole = writeToClient(bytes, written);
        if (written > 0) {
            m_idle.traffic(now);
        }
        if (!whole) {
            if (m_client.valid()) {
                bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(written));
            }
            return;
        }
        m_outbox.pop_front();
    }
}

bool TcpBridge::writeToClient(std::span<const uint8_t> bytes, size_t& written) {
    while (written < bytes.size()) {
        const ssize_t n = ::send(m_client.get(), bytes.data() + written, bytes.size() - written,
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            m_full = true;
            return false;
        }
        if (n < 0) {
            dropClient();
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Noise the bridge passes on as it comes; what finds no room is lost.
void TcpBridge::babble(std::span<const uint8_t> noise) {
    if (!m_client.valid()) {
        return;
    }
    if (::send(m_client.get(), noise.data(), noise.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0) {
        m_idle.traffic(std::chrono::steady_clock::now());
    }
}

void TcpBridge::unplug() {
    m_client.reset();
    m_listener.reset();
    m_outbox.clear();
    m_transmit = TransmitLine(m_paced, kWholeReply);
    m_full = false;
}

ConsoleRefusal TcpBridge::plug() {
    if (m_client.valid() || m_listener.valid()) {
        return std::nullopt;
    }
    try {
        m_listener = listenTcp(m_address);
    } catch (const std::system_error& error) {
        return error.what();
    }
    return std::nullopt;
}

}  // namespace brevanto::sim
