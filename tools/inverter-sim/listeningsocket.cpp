#include "inverter-sim/listeningsocket.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace brevanto::sim {
namespace {

// Only one client is ever served; the next waits in the queue until the
// listener closes behind the first.
constexpr int kBacklog = 1;

// Reads errno when it throws, so it must be called straight after the failing call, before
// anything else can change errno.
[[noreturn]] void fail(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

UniqueFd listenTcp(const TcpAddress& address) {
    UniqueFd socket(
        ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        fail("cannot open the bridge's socket");
    }
    // Set before bind, since the option only governs the bind that follows it.
    const int on = 1;
    ::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address.storage), address.length) !=
            0 ||
        ::listen(socket.get(), kBacklog) != 0) {
        fail("cannot listen on " + tcpUrl(address));
    }
    return socket;
}

UniqueFd listenSeqpacket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = path.string();
    // sun_path must also hold the closing NUL, so a name exactly as long as the array is refused
    // as well; setting ENAMETOOLONG gives fail a fitting errno to report.
    if (name.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        fail("cannot make the node " + name);
    }
    // Copies the NUL as well, size + 1 bytes.
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    UniqueFd socket(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid() ||
        ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(socket.get(), kBacklog) != 0) {
        fail("cannot make the node " + name);
    }
    return socket;
}

UniqueFd acceptClient(int listener) {
    // Without a listener, an empty UniqueFd comes back and accept4 is not called. When no client
    // waits, accept4 returns -1 and that is wrapped as it is.
    if (listener < 0) {
        return UniqueFd{};
    }
    return UniqueFd(::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
}

}  // namespace brevanto::sim
