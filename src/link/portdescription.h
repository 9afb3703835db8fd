// How the settings list tells a port: the device or link it stands for and
// whether it is there now, asked afresh each time, as adapters and USB units
// come and go. A network bridge is known to be there only by connecting, which
// would take its one client's place, so it is not asked.
#pragma once

#include <string>

#include "link/hiddevices.h"

namespace brevanto {

// "COM5 is /dev/ttyUSB0 (present)", "COM30 is the inverter's USB port
// hid:0665:5161 (present: /dev/hidraw1, Cypress Semiconductor USB to
// Serial)", "COM31 is the network bridge
// tcp://192.168.1.50:8899 (reached when connecting)".
std::string portDescription(int portNumber, const std::string& device,
                            const HidRoots& roots = hidRootsFromEnvironment());

}  // namespace brevanto
