/*
 * Parses the text as IPv4, then as IPv6; in a mapped address the IPv4 part is the last four bytes,
 * so byte 12 holds its first octet, which is compared with 127.
 */
#include "web/loopbackpeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <string>

namespace brevanto {

bool isLoopbackPeer(std::string_view address) {
    const std::string text(address);
    in_addr v4{};
    if (::inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (::inet_pton(AF_INET6, text.c_str(), &v6) != 1) {
        return false;
    }
    return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

}  // namespace brevanto
