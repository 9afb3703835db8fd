#include "link/tcptransport.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>

#include "link/descriptorwait.h"
#include "link/tcomm.h"

namespace brevanto {
namespace {

constexpr std::string_view kTcpScheme = "tcp://";

bool isTransient(int error) {
    return error == EAGAIN || error == EINTR;
}

// The connection is gone for good: reset or closed by the bridge, or timed
// out by TCP itself.
bool isGone(int error) {
    return error == ECONNRESET || error == EPIPE || error == ETIMEDOUT || error == ENOTCONN;
}

// The five-character limit and from_chars keep out overflow: "0", "65536", "80x" and "" fail,
// while "08080" passes as 8080.
bool isPortNumber(std::string_view text) {
    unsigned port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    return !text.empty() && text.size() <= 5 && error == std::errc{} &&
           end == text.data() + text.size() && port >= 1 && port <= 65535;
}

// The check goes character by character only: any run of letters, digits, dots, hyphens and
// underscores passes, IPv4 literals included, and getaddrinfo decides the rest.
bool isHostName(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

// Inside the brackets: hex digits, colons, dots, and a "%zone" of letters.
bool isIpv6Literal(std::string_view host) {
    // Needs at least one colon; any letter passes at any position, so getaddrinfo is what finally
    // rejects a bad address.
    return host.find(':') != std::string_view::npos &&
           std::all_of(host.begin(), host.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '.' ||
                      c == '%';
           });
}

// The errno that says most of why a host name did not resolve.
int resolveProblem(int code) {
    // errno must be read here, right after getaddrinfo, since only EAI_SYSTEM puts the cause
    // there; other codes, such as an unknown name, become EHOSTUNREACH.
    switch (code) {
        case EAI_SYSTEM:
            return errno;
        case EAI_MEMORY:
            return ENOMEM;
        default:
            return EHOSTUNREACH;
    }
}

// Frees getaddrinfo's list on every return path out of open.
struct AddressListFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

// 0 once `fd` is connected to `address`, else the errno; gives up at `deadline`.
int connectBefore(int fd, const addrinfo& address, SteadyClock::time_point deadline) {
    // On a nonblocking socket connect normally reports EINPROGRESS (EINTR is treated alike);
    // writability then means the attempt has ended, and SO_ERROR tells how. A poll that times out
    // gives ETIMEDOUT.
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        return 0;
    }
    if (errno != EINPROGRESS && errno != EINTR) {
        return errno;
    }
    const int ready = waitFor(fd, POLLOUT, millisecondsUntil(deadline));
    if (ready <= 0) {
        return ready < 0 ? errno : ETIMEDOUT;
    }
    int problem = 0;
    socklen_t length = sizeof(problem);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &problem, &length) != 0) {
        return errno;
    }
    return problem;
}

// Commands are a few bytes each, and each waits for its reply: sent at once.
void sendWithoutDelay(int fd) {
    // Turns off Nagle's algorithm, which could otherwise hold back a short command while an
    // earlier segment is unacknowledged.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
}

}  // namespace

std::optional<BridgeAddress> parseBridgeName(std::string_view name) {
    if (!name.starts_with(kTcpScheme)) {
        return std::nullopt;
    }
    name.remove_prefix(kTcpScheme.size());
    BridgeAddress address;
    std::string_view port;
    if (name.starts_with('[')) {
        const auto close = name.find(']');
        // substr tolerates a ']' at the very end, returning an empty view that is not ":".
        if (close == std::string_view::npos || name.substr(close + 1, 1) != ":" ||
            !isIpv6Literal(name.substr(1, close - 1))) {
            return std::nullopt;
        }
        address.host = name.substr(1, close - 1);
        port = name.substr(close + 2);
    } else {
        const auto colon = name.find(':');
        if (colon == std::string_view::npos || !isHostName(name.substr(0, colon))) {
            return std::nullopt;
        }
        address.host = name.substr(0, colon);
        port = name.substr(colon + 1);
    }
    if (!isPortNumber(port)) {
        return std::nullopt;
    }
    address.port = port;
    return address;
}

TcpTransport::TcpTransport(BridgeTiming timing) : m_timing(timing) {}

TcpTransport::~TcpTransport() {
    close();
}

int TcpTransport::problem(const std::string& name) const {
    return parseBridgeName(name) ? 0 : EINVAL;
}

int TcpTransport::open(const std::string& name) {
    close();
    m_error = 0;
    const auto bridge = parseBridgeName(name);
    if (!bridge) {
        return EINVAL;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV is safe because isPortNumber has already required digits.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int code = ::getaddrinfo(bridge->host.c_str(), bridge->port.c_str(), &hints, &found);
        code != 0) {
        return resolveProblem(code);
    }
    const AddressList addresses(found);
    // All addresses share one deadline, so a slow first address leaves less time for the next; the
    // errno returned is the last address's.
    const auto deadline = SteadyClock::now() + m_timing.connectTimeout;
    int problem = ETIMEDOUT;
    for (const addrinfo* address = addresses.get(); address != nullptr && m_fd < 0;
         address = address->ai_next) {
        const int fd = ::socket(address->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC,
                                address->ai_protocol);
        if (fd < 0) {
            problem = errno;
            continue;
        }
        problem = connectBefore(fd, *address, deadline);
        if (problem == 0) {
            m_fd = fd;
        } else {
            ::close(fd);
        }
    }
    if (m_fd < 0) {
        return problem;
    }
    sendWithoutDelay(m_fd);
    // Traffic time starts at the connect, so a command sent right after open does not count as
    // following an idle spell.
    m_lastTraffic = SteadyClock::now();
    return 0;
}

void TcpTransport::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_lostReason.clear();
    m_command.clear();
    // Starting with m_readSinceWrite true makes the first write after open begin a command;
    // m_answered and m_resent are reset there.
    m_readSinceWrite = true;
    m_commandAfterIdle = false;
}

int TcpTransport::fail(int error) {
    m_error = error;
    if (isGone(error) && m_lostReason.empty()) {
        m_lostReason = std::strerror(error);
    }
    return -1;
}

// A write after a read starts the next command.
void TcpTransport::beginCommand() {
    m_command.clear();
    // With the default 60000 ms threshold, a command sent over a minute after the last send or
    // receive is marked as following an idle spell.
    m_commandAfterIdle = SteadyClock::now() - m_lastTraffic > m_timing.idleThreshold;
    m_answered = false;
    m_resent = false;
    m_readSinceWrite = false;
}

// send(), not write(): a connection the bridge reset raises no SIGPIPE.
int TcpTransport::sendSome(const std::uint8_t* data, int count, int timeoutMs) {
    const auto deadline = deadlineIn(timeoutMs);
    for (;;) {
        const int ready = waitFor(m_fd, POLLOUT, millisecondsUntil(deadline));
        if (ready <= 0) {
            return ready < 0 ? fail(errno) : 0;
        }
        const ssize_t n = ::send(m_fd, data, static_cast<size_t>(count), MSG_NOSIGNAL);
        if (n > 0) {
            m_lastTraffic = SteadyClock::now();
            return static_cast<int>(n);
        }
        if (n < 0 && !isTransient(errno)) {
            return fail(errno);
        }
    }
}

int TcpTransport::writeSome(const std::uint8_t* data, int count, int timeoutMs) {
    // Several writes between two reads, such as the partial sends of one TComm::Write, all add to
    // the same command.
    if (m_readSinceWrite) {
        beginCommand();
    }
    const int sent = sendSome(data, count, timeoutMs);
    if (sent > 0) {
        m_command.insert(m_command.end(), data, data + sent);
    }
    return sent;
}

int TcpTransport::readSome(std::uint8_t* buffer, int room, int timeoutMs) {
    // Set even when the read finds nothing, so the next write starts a new command.
    m_readSinceWrite = true;
    const auto deadline = deadlineIn(timeoutMs);
    for (;;) {
        const int ready = waitFor(m_fd, POLLIN, millisecondsUntil(deadline));
        if (ready <= 0) {
            return ready < 0 ? fail(errno) : 0;
        }
        const ssize_t n = ::recv(m_fd, buffer, static_cast<size_t>(room), 0);
        if (n > 0) {
            m_lastTraffic = SteadyClock::now();
            m_answered = true;
            return static_cast<int>(n);
        }
        // recv returning 0 is the bridge's orderly shutdown; ECONNRESET gives error() a code for
        // it.
        if (n == 0) {
            m_error = ECONNRESET;
            if (m_lostReason.empty()) {
                m_lostReason = "connection closed by the bridge";
            }
            return -1;
        }
        if (!isTransient(errno)) {
            return fail(errno);
        }
    }
}

bool TcpTransport::resendAfterSilence() {
    // At most one resend per command, and only before any reply byte came; the deadline follows
    // TComm::Write, so a 6-byte command gets 20 x 6 + 200 = 320 ms. A send that fails or stalls
    // returns false, and ReadStream stops waiting.
    if (m_fd < 0 || !m_commandAfterIdle || m_answered || m_resent || m_command.empty()) {
        return false;
    }
    m_resent = true;
    const int count = static_cast<int>(m_command.size());
    const auto deadline = deadlineIn(TComm::kByteTimeoutMs * count + TComm::kConstantTimeoutMs);
    for (int sent = 0; sent < count;) {
        const int n = sendSome(m_command.data() + sent, count - sent, millisecondsUntil(deadline));
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

void TcpTransport::purge() {
    // Discards only received bytes already queued, never waiting; the loop ends on 0, an error, or
    // an empty queue.
    std::array<std::uint8_t, 256> discarded{};
    while (m_fd >= 0 && ::recv(m_fd, discarded.data(), discarded.size(), MSG_DONTWAIT) > 0) {
    }
}

}  // namespace brevanto
