#include "link/hidtransport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>

#include "link/descriptorwait.h"
#include "link/hidframing.h"
#include "link/tcomm.h"

namespace brevanto {
namespace {

constexpr std::string_view kHidScheme = "hid:";

bool isTransient(int error) {
    return error == EAGAIN || error == EINTR;
}

// ENODEV and EIO: hidraw's answers once the unit is unplugged (or its node
// has vanished, which a reset of the unit or the bus brings back). EPIPE and
// ECONNRESET: the stand-in's peer has gone.
bool isGone(int error) {
    return error == ENODEV || error == EIO || error == EPIPE || error == ECONNRESET;
}

bool isSocket(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The stand-in's end of the line; -1 with errno set when it cannot connect.
int connectStandIn(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// The node a port name stands for: its path, or the plugged-in device a
// "hid:" name finds. 0, or the errno that says why there is none.
int nodeFor(const std::string& name, const HidRoots& roots, std::string& node) {
    if (!name.starts_with(kHidScheme)) {
        node = name;
        return 0;
    }
    const auto wanted = parseHidDeviceName(name);
    if (!wanted) {
        return EINVAL;
    }
    const auto device = findHidDevice(roots, wanted->vendor, wanted->product, wanted->serial);
    if (!device) {
        return ENOENT;
    }
    node = device->node;
    return 0;
}

struct OpenedNode {
    int fd = -1;
    int problem = 0;
};

// hidraw opens a node for reading and writing at once; a socket file answers
// ENXIO to open(), and then it is the stand-in. flock() keeps a second
// program off the node, as on the serial line; the stand-in's socket is an
// inode of its own, so there the lock always holds.
OpenedNode openNode(const std::string& name, const HidRoots& roots) {
    OpenedNode opened;
    std::string node;
    if (opened.problem = nodeFor(name, roots, node); opened.problem != 0) {
        return opened;
    }
    opened.fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (opened.fd < 0 && errno == ENXIO && isSocket(node)) {
        opened.fd = connectStandIn(node);
    }
    if (opened.fd < 0) {
        opened.problem = errno;
    } else if (::flock(opened.fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(opened.fd);
        opened.fd = -1;
        opened.problem = EBUSY;
    }
    return opened;
}

}  // namespace

HidTransport::HidTransport(HidRoots roots) : m_roots(std::move(roots)) {}

HidTransport::~HidTransport() {
    close();
}

int HidTransport::problem(const std::string& name) const {
    // The stand-in serves one client, and a probe would take its place for
    // a moment: its socket file being there and ours to use is the answer.
    std::string node;
    if (const int missing = nodeFor(name, m_roots, node); missing != 0) {
        return missing;
    }
    if (isSocket(node)) {
        return ::access(node.c_str(), R_OK | W_OK) == 0 ? 0 : errno;
    }
    const OpenedNode opened = openNode(name, m_roots);
    if (opened.fd >= 0) {
        ::close(opened.fd);
    }
    return opened.problem;
}

int HidTransport::open(const std::string& name) {
    close();
    m_error = 0;
    const OpenedNode opened = openNode(name, m_roots);
    m_fd = opened.fd;
    return opened.problem;
}

void HidTransport::close() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = -1;
    m_pending.clear();
    m_lostReason.clear();
}

int HidTransport::fail(int error) {
    m_error = error;
    if (isGone(error) && m_lostReason.empty()) {
        m_lostReason = std::strerror(error);
    }
    return -1;
}

int HidTransport::unplugged() {
    m_error = ENODEV;
    if (m_lostReason.empty()) {
        m_lostReason = "device unplugged";
    }
    return -1;
}

// 1 once the whole report went out, 0 on time-out, -1 on failure. (A
// SOCK_SEQPACKET peer gone fails the write with EPIPE and raises no SIGPIPE.)
int HidTransport::writeReport(const std::uint8_t* report, int size, int timeoutMs) {
    const auto deadline = deadlineIn(timeoutMs);
    for (;;) {
        const int ready = waitFor(m_fd, POLLOUT, millisecondsUntil(deadline));
        if (ready <= 0) {
            return ready < 0 ? fail(errno) : 0;
        }
        const ssize_t n = ::write(m_fd, report, static_cast<size_t>(size));
        if (n == size) {
            return 1;
        }
        if (n >= 0) {
            return fail(EIO);  // a report is never taken in part
        }
        if (!isTransient(errno)) {
            return fail(errno);
        }
    }
}

int HidTransport::writeSome(const std::uint8_t* data, int count, int timeoutMs) {
    const auto deadline = deadlineIn(timeoutMs);
    int sent = 0;
    for (const HidOutputReport& report : hidReports(std::span(data, static_cast<size_t>(count)))) {
        const int written = writeReport(report.data(), static_cast<int>(report.size()),
                                        millisecondsUntil(deadline));
        if (written < 0) {
            return -1;
        }
        if (written == 0) {
            break;
        }
        sent = std::min(count, sent + static_cast<int>(kHidReportSize));
    }
    return sent;
}

// Waits for one input report and keeps its reply bytes: their count, 0 on
// time-out, -1 on failure. A hang-up with no report left is the unplug.
int HidTransport::readReport(int timeoutMs) {
    const auto deadline = deadlineIn(timeoutMs);
    for (;;) {
        const int ready = waitFor(m_fd, POLLIN, millisecondsUntil(deadline));
        if (ready <= 0) {
            return ready < 0 ? fail(errno) : 0;
        }
        if (!(ready & POLLIN)) {
            return unplugged();
        }
        std::array<std::uint8_t, kMaxReportSize> report{};
        const ssize_t n = ::read(m_fd, report.data(), report.size());
        if (n == 0) {
            return unplugged();
        }
        if (n < 0) {
            if (isTransient(errno)) {
                continue;
            }
            return fail(errno);
        }
        const auto part = replyPartOf(std::span(report).first(static_cast<size_t>(n)));
        m_pending.assign(part.begin(), part.end());
        return static_cast<int>(m_pending.size());
    }
}

int HidTransport::readSome(std::uint8_t* buffer, int room, int timeoutMs) {
    if (m_pending.empty()) {
        if (const int got = readReport(timeoutMs); got <= 0) {
            return got;
        }
    }
    const auto count = std::min(m_pending.size(), static_cast<size_t>(room));
    std::copy_n(m_pending.begin(), count, buffer);
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
    return static_cast<int>(count);
}

void HidTransport::purge() {
    m_pending.clear();
    std::array<std::uint8_t, kMaxReportSize> report{};
    while (m_fd >= 0 && ::read(m_fd, report.data(), report.size()) > 0) {
    }
}

int HidTransport::firstByteTimeoutMs() const {
    return TComm::kStreamSilenceMs;
}

}  // namespace brevanto
