// Preloaded into wrk: each connection it opens to a loopback address comes
// from the next of ten loopback addresses (127.0.0.2 to 127.0.0.11), so its
// 50 connections stand for ten devices of five connections each. From one
// address they would be far past the web server's limit per client, and
// the run would measure refused connections instead of served pages.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>

namespace {

using Connect = int (*)(int, const sockaddr*, socklen_t);

constexpr unsigned kClients = 10;
constexpr in_addr_t kFirstClient = 0x7f000002;  // 127.0.0.2

bool isLoopbackStream(int fd, const sockaddr* address, socklen_t length) {
    if (address == nullptr || address->sa_family != AF_INET || length < sizeof(sockaddr_in)) {
        return false;
    }
    sockaddr_in target{};
    std::memcpy(&target, address, sizeof target);
    int type = 0;
    socklen_t typeLength = sizeof type;
    return (ntohl(target.sin_addr.s_addr) >> 24) == 127 &&
           ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_STREAM;
}

}  // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t length) {
    static const auto next = reinterpret_cast<Connect>(dlsym(RTLD_NEXT, "connect"));
    static std::atomic<unsigned> opened{0};
    if (isLoopbackStream(fd, address, length)) {
        sockaddr_in client{};
        client.sin_family = AF_INET;
        client.sin_addr.s_addr = htonl(kFirstClient + opened++ % kClients);
        // A socket bound already keeps its address: the bind fails, harmlessly.
        ::bind(fd, reinterpret_cast<const sockaddr*>(&client), sizeof client);
    }
    return next(fd, address, length);
}
