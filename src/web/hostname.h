// The machine's name as the owner's browser would reach it: the control
// page's address and its self-signed certificate name it.
#pragma once

#include <string>

namespace brevanto {

// The system's host name; "localhost" when it has none.
std::string machineHostName();

}  // namespace brevanto
