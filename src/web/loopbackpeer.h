// Whether a client is this machine itself: only then may the control page
// be served over plain HTTP, since its password never leaves the machine.
#pragma once

#include <string_view>

namespace brevanto {

// `address` as WebRequest::peerAddress has it: 127.0.0.0/8, ::1 and an
// IPv4 loopback address mapped into IPv6 are loopback; anything else, and
// a text that is no address, is not.
bool isLoopbackPeer(std::string_view address);

}  // namespace brevanto
