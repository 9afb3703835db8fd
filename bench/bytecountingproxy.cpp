/*
 * Relays loopback TCP connections to a server port on one background thread, and tallies the bytes
 * sent each way and the request lines the client sends. The constructor opens a listener on a free
 * port and a stop pipe, then hands both to relay. relay polls the stop pipe, the listener and both
 * sockets of every connection; pass moves one read across and adds it to the counts under the
 * mutex, and accept pairs each new client with a fresh server connection. counts copies the totals
 * under the same mutex. Closing the stop pipe's write end in the destructor ends the poll, and the
 * thread closes every socket before it is joined.
 */
#include "bytecountingproxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace brevanto::bench {
namespace {

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A listening socket on a free loopback port, and that port.
std::pair<int, int> listenOnFreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Binding port 0 lets the kernel choose a free port, and getsockname then writes the chosen
    // port back into `address`, so the returned port is the one actually bound.
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    // If any one of the four calls fails, this throws; the listener queues up to 16 pending
    // connections before accept takes them.
    if (fd < 0 || ::bind(fd, generic, length) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, generic, &length) != 0) {
        throw std::runtime_error("the proxy cannot listen");
    }
    return {fd, ntohs(address.sin_port)};
}

// Returns a socket connected to the server on loopback, or -1 with nothing left open when socket
// or connect fails.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port);
    if (fd >= 0 &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return fd;
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return -1;
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL makes a send to a peer that has closed return an error instead of raising
        // SIGPIPE, so a vanished browser does not end the process; a partial send loops on the
        // remainder.
        const ssize_t written = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Moves what `from` has to `to`, and a copy into `bytes`; false once either
// side has closed.
bool forward(int from, int to, std::string& bytes) {
    // At most 64 KiB move per call, so each poll wake-up forwards one read and anything left waits
    // for the next round.
    char buffer[65536];
    const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
    // Zero is an orderly close and a negative value is an error; both end the connection and leave
    // `bytes` empty, so nothing is counted.
    if (got <= 0) {
        return false;
    }
    // The copy is made before the write, so the bytes read are counted even when passing them on
    // fails.
    bytes.assign(buffer, static_cast<std::size_t>(got));
    return writeAll(to, buffer, bytes.size());
}

// The request lines of the heads that `bytes` completes. Only heads: the
// browser on the page sends nothing but GETs, which have no body.
std::vector<std::string> completedRequestLines(std::string& pendingHead, const std::string& bytes) {
    std::vector<std::string> lines;
    // Appending to what was held back lets a head split across reads be found once its blank line
    // arrives: "GET / HTTP/1.1\r\nHost: x\r\n" and then "\r\n" yield "GET / HTTP/1.1" on the
    // second call.
    pendingHead += bytes;
    for (auto end = pendingHead.find("\r\n\r\n"); end != std::string::npos;
         end = pendingHead.find("\r\n\r\n")) {
        // The request line is everything before the first CRLF; erasing through the blank line
        // leaves any following pipelined head at the front for the loop to find.
        lines.push_back(pendingHead.substr(0, pendingHead.find("\r\n")));
        pendingHead.erase(0, end + 4);
    }
    return lines;
}

}  // namespace

// One client's connection and the one made for it to the server, with what
// the client sent of a request whose head has not ended yet.
struct ByteCountingProxy::Connection {
    int client;
    int server;
    std::string pendingHead;

    void close() const {
        ::close(client);
        ::close(server);
    }
};

ByteCountingProxy::ByteCountingProxy(int serverPort) : m_serverPort(serverPort) {
    const auto [listener, port] = listenOnFreePort();
    m_port = port;
    // If the pipe fails, the listener is closed here because no thread owns it yet.
    if (::pipe2(m_stop, O_CLOEXEC) != 0) {
        ::close(listener);
        throw std::runtime_error("the proxy cannot make its stop pipe");
    }
    // From here the thread owns the listener and closes it when relay returns.
    m_thread = std::thread([this, listener = listener] { relay(listener, m_stop[0]); });
}

ByteCountingProxy::~ByteCountingProxy() {
    ::close(m_stop[1]);
    m_thread.join();
    ::close(m_stop[0]);
}

std::string ByteCountingProxy::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

ByteCountingProxy::Counts ByteCountingProxy::counts() const {
    std::lock_guard lock(m_mutex);
    return m_counts;
}

void ByteCountingProxy::relay(int listener, int stop) {
    std::vector<Connection> connections;
    for (;;) {
        // The stop pipe and the listener sit at indices 0 and 1, and connection k's client and
        // server at 2+2k and 3+2k; the pass loop below depends on that layout.
        std::vector<pollfd> watched{{stop, POLLIN, 0}, {listener, POLLIN, 0}};
        for (const Connection& connection : connections) {
            watched.push_back({connection.client, POLLIN, 0});
            watched.push_back({connection.server, POLLIN, 0});
        }
        // A poll error or any event on the stop pipe, including the hang-up left by closing its
        // write end, ends the relay.
        if (::poll(watched.data(), watched.size(), -1) < 0 || watched[0].revents != 0) {
            break;
        }
        std::vector<Connection> open;
        for (std::size_t k = 0; k < connections.size(); ++k) {
            Connection& connection = connections[k];
            // A nonzero revents also covers hang-ups and errors, which make pass read zero or fail
            // and report the connection closed; the && skips the server side once the client side
            // has closed.
            const bool alive = (watched[2 + 2 * k].revents == 0 || pass(connection, true)) &&
                               (watched[3 + 2 * k].revents == 0 || pass(connection, false));
            if (alive) {
                open.push_back(std::move(connection));
            } else {
                connection.close();
            }
        }
        // Connections accepted below join after this loop, so their descriptors are first polled
        // in the next round and the indices of `watched` stay in step.
        connections = std::move(open);
        if (watched[1].revents != 0) {
            accept(listener, connections);
        }
    }
    for (Connection& connection : connections) {
        connection.close();
    }
    ::close(listener);
}

bool ByteCountingProxy::pass(Connection& connection, bool fromClient) {
    std::string bytes;
    const bool open = fromClient ? forward(connection.client, connection.server, bytes)
                                 : forward(connection.server, connection.client, bytes);
    const auto lines = fromClient ? completedRequestLines(connection.pendingHead, bytes)
                                  : std::vector<std::string>{};
    // The lock is held only for the tally; bytes from the server are counted but never parsed for
    // request lines.
    std::lock_guard lock(m_mutex);
    (fromClient ? m_counts.toServer : m_counts.toClient) += static_cast<long long>(bytes.size());
    for (const std::string& line : lines) {
        ++m_counts.requests[line];
    }
    return open;
}

void ByteCountingProxy::accept(int listener, std::vector<Connection>& connections) const {
    // One accept per wake-up; a client whose server connection cannot be made is closed at once.
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    const int server = client >= 0 ? connectTo(m_serverPort) : -1;
    if (server >= 0) {
        connections.push_back({client, server, {}});
    } else if (client >= 0) {
        ::close(client);
    }
}

}  // namespace brevanto::bench
