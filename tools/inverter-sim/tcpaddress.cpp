#include "inverter-sim/tcpaddress.h"

#include <netdb.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace brevanto::sim {

TcpAddress resolveTcpAddress(const std::string& host, uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV because the service is the port's decimal text, so no service-name lookup is
    // needed.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int error = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        error != 0) {
        throw std::runtime_error("cannot listen on " + host + ": " + ::gai_strerror(error));
    }
    TcpAddress address;
    // Only the first result is kept; the rest of the list is freed unused.
    std::memcpy(&address.storage, found->ai_addr, found->ai_addrlen);
    address.length = found->ai_addrlen;
    ::freeaddrinfo(found);
    return address;
}

TcpAddress boundAddress(int socket) {
    TcpAddress address;
    // An in-out value: the buffer's size going in, the address's real size coming out.
    address.length = sizeof(address.storage);
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address.storage), &address.length) !=
        0) {
        throw std::system_error(errno, std::generic_category(), "cannot name the bridge's port");
    }
    return address;
}

std::string tcpUrl(const TcpAddress& address) {
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    ::getnameinfo(reinterpret_cast<const sockaddr*>(&address.storage), address.length, host,
                  sizeof(host), port, sizeof(port), NI_NUMERICHOST | NI_NUMERICSERV);
    const bool ipv6 = address.storage.ss_family == AF_INET6;
    return std::string("tcp://") + (ipv6 ? "[" : "") + host + (ipv6 ? "]:" : ":") + port;
}

}  // namespace brevanto::sim
