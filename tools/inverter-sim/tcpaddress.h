// Where the bridge listens: resolved once, so "plug" listens again on
// exactly the address and port it had, the system's pick included.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace brevanto::sim {

struct TcpAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

// The first address the host name or number stands for. Throws
// std::runtime_error when it stands for none.
TcpAddress resolveTcpAddress(const std::string& host, uint16_t port);
// The address a socket is bound to, its port as the system picked it.
TcpAddress boundAddress(int socket);
// "tcp://127.0.0.1:8899", "tcp://[::1]:8899".
std::string tcpUrl(const TcpAddress& address);

}  // namespace brevanto::sim
