/*
 * Connects a TCP client to the bridge's loopback port and exchanges raw frames with it. Replies
 * are gathered up to their CR, and any bytes past the CR stay in m_received for the next reply.
 * Each blocking read first polls for at most kSimTimeout, so a silent bridge ends the test with an
 * exception rather than a hang.
 */
#include "tools/bridgeclient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

#include "link/frames.h"
#include "support/simprocess.h"

namespace brevanto::testing {
namespace {

int connectTo(int port, int& error) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    // errno is captured right after connect, before close can change it.
    error = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
                ? 0
                : errno;
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void awaitReadable(int fd) {
    pollfd readable{fd, POLLIN, 0};
    const auto guard = std::chrono::duration_cast<std::chrono::milliseconds>(kSimTimeout);
    if (::poll(&readable, 1, static_cast<int>(guard.count())) != 1) {
        throw std::runtime_error("nothing from the bridge in time");
    }
}

}  // namespace

BridgeClient::BridgeClient(int port) {
    int error = 0;
    m_fd = connectTo(port, error);
    if (m_fd < 0) {
        throw std::runtime_error("the bridge refused the connection, errno " +
                                 std::to_string(error));
    }
}

BridgeClient::~BridgeClient() {
    ::close(m_fd);
}

void BridgeClient::send(std::span<const uint8_t> bytes) {
    // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE,
    // which would end the test program.
    if (::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(bytes.size())) {
        throw std::runtime_error("cannot write to the bridge");
    }
}

void BridgeClient::sendCommand(std::string_view command) {
    send(commandFrame(command));
}

BridgeClient::Reply BridgeClient::readReply() {
    Reply reply;
    for (;;) {
        // Bytes left over from an earlier recv may already hold a whole reply, which is then
        // returned without reading.
        const auto cr = std::find(m_received.begin(), m_received.end(), kCarriageReturn);
        if (cr != m_received.end()) {
            reply.bytes.assign(m_received.begin(), cr + 1);
            m_received.erase(m_received.begin(), cr + 1);
            return reply;
        }
        awaitReadable(m_fd);
        std::array<uint8_t, 4096> buffer{};
        const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        if (n <= 0) {
            throw std::runtime_error("the bridge closed the connection");
        }
        m_received.insert(m_received.end(), buffer.begin(), buffer.begin() + n);
        // Counts the recv calls made for this reply only; 0 means the reply came entirely from
        // leftover bytes.
        ++reply.receives;
    }
}

std::vector<uint8_t> BridgeClient::receiveOnce() {
    awaitReadable(m_fd);
    std::array<uint8_t, 4096> buffer{};
    const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
    if (n <= 0) {
        throw std::runtime_error("the bridge closed the connection");
    }
    return {buffer.begin(), buffer.begin() + n};
}

bool BridgeClient::readable() const {
    pollfd entry{m_fd, POLLIN, 0};
    // A zero timeout makes this a look without waiting.
    return ::poll(&entry, 1, 0) == 1;
}

bool BridgeClient::closedByBridge() {
    awaitReadable(m_fd);
    std::array<uint8_t, 512> buffer{};
    // recv returning 0 (end of file) or -1 (a reset) both count as closed; any data that arrives
    // counts as not closed and is discarded.
    return ::recv(m_fd, buffer.data(), buffer.size(), 0) <= 0;
}

int connectError(int port) {
    int error = 0;
    const int fd = connectTo(port, error);
    if (fd >= 0) {
        ::close(fd);
    }
    return error;
}

}  // namespace brevanto::testing
