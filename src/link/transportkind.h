// Which link a configured port name reaches the unit over: a network bridge
// ("tcp://host:port"), the unit's own USB port (a hidraw node, by path or as
// "hid:VVVV:PPPP[:SERIAL]"), or else a serial line.
#pragma once

#include <string>

namespace brevanto {

enum class TransportKind { Serial, Hid, Tcp };

// A path counts as the USB port when the file it finally names (symlinks
// resolved, so a udev alias such as /dev/inverter-hid works) is a hidrawN
// node, whether or not it is there now.
TransportKind transportKindOf(const std::string& name);

}  // namespace brevanto
