// The sockets the bridge and the USB node wait on for their one client; all
// non-blocking, so taking a client or its bytes never stalls the loop.
#pragma once

#include <filesystem>

#include "inverter-sim/tcpaddress.h"
#include "inverter-sim/uniquefd.h"

namespace brevanto::sim {

// Listening at address; the port can be taken again at once after a client
// has gone. Throws std::system_error.
UniqueFd listenTcp(const TcpAddress& address);
// A Unix socket that keeps message boundaries, as a device node keeps its
// reports, bound and listening at path, which must not exist. Throws
// std::system_error.
UniqueFd listenSeqpacket(const std::filesystem::path& path);
// The client waiting at listener, if one waits.
UniqueFd acceptClient(int listener);

}  // namespace brevanto::sim
