#include "tools/hidclient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "link/frames.h"
#include "support/simprocess.h"

namespace brevanto::testing {
namespace {

// Payload bytes per report, not counting the report number byte in front of them.
constexpr size_t kReportBytes = 8;

// Returns the connected descriptor, or -1 after closing the socket; error receives the connect
// errno, or 0 on success. The path is copied with its terminator.
int connectTo(const std::filesystem::path& node, int& error) {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = node.string();
    std::memcpy(address.sun_path, name.c_str(),
                std::min(name.size() + 1, sizeof(address.sun_path)));
    // errno is captured here, before the close below can change it.
    error = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
                ? 0
                : errno;
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Throws rather than blocking forever; the guard is turned into milliseconds because poll takes an
// int count of them.
void awaitReadable(int fd) {
    pollfd readable{fd, POLLIN, 0};
    const auto guard = std::chrono::duration_cast<std::chrono::milliseconds>(kSimTimeout);
    if (::poll(&readable, 1, static_cast<int>(guard.count())) != 1) {
        throw std::runtime_error("no report from the node in time");
    }
}

}  // namespace

HidClient::HidClient(const std::filesystem::path& node) {
    int error = 0;
    m_fd = connectTo(node, error);
    if (m_fd < 0) {
        throw std::runtime_error("cannot open " + node.string() + ", errno " +
                                 std::to_string(error));
    }
}

HidClient::~HidClient() {
    ::close(m_fd);
}

// report{} is zero-filled, so byte 0 is report number 0 and a short last slice is padded. Every
// packet is nine bytes whatever count is: a twelve-byte frame goes as bytes 0–7, then bytes 8–11
// and four zeros. MSG_NOSIGNAL turns a vanished peer into a failed send and an exception instead
// of SIGPIPE.
void HidClient::sendCommand(std::string_view command) {
    const std::vector<uint8_t> frame = commandFrame(command);
    for (size_t start = 0; start < frame.size(); start += kReportBytes) {
        std::array<uint8_t, 1 + kReportBytes> report{};
        const size_t count = std::min(kReportBytes, frame.size() - start);
        std::copy_n(frame.begin() + static_cast<ptrdiff_t>(start), count, report.begin() + 1);
        if (::send(m_fd, report.data(), report.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(report.size())) {
            throw std::runtime_error("cannot write a report to the node");
        }
    }
}

// A seqpacket recv returns one packet as it was sent. A result of 0 means the peer closed and a
// negative one an error, and both throw.
std::vector<uint8_t> HidClient::readReport() {
    awaitReadable(m_fd);
    std::array<uint8_t, 64> buffer{};
    const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
    if (n <= 0) {
        throw std::runtime_error("the node went away");
    }
    return {buffer.begin(), buffer.begin() + n};
}

// A zero timeout, so this only tells what is already queued and never waits.
bool HidClient::readable() const {
    pollfd entry{m_fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) == 1;
}

// A recv of 0 or less means the node closed. A packet that came instead is read and thrown away,
// and the call returns false.
bool HidClient::closedByNode() {
    awaitReadable(m_fd);
    std::array<uint8_t, 64> buffer{};
    return ::recv(m_fd, buffer.data(), buffer.size(), 0) <= 0;
}

// A successful connection is closed at once, leaving 0.
int openError(const std::filesystem::path& node) {
    int error = 0;
    const int fd = connectTo(node, error);
    if (fd >= 0) {
        ::close(fd);
    }
    return error;
}

}  // namespace brevanto::testing
