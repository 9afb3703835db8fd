// What to do about a port that could not be opened, in the user's words:
// the first problem of every Linux owner with a serial adapter is that their
// user may not open it, and "not found" would send them looking for a cable.
#pragma once

#include <string>

namespace brevanto {

// `problem` is the errno of the failed open (EBUSY for a port another
// program holds); `portName` is the port as the settings name it ("COM3").
std::string portTroubleLine(const std::string& portName, const std::string& devicePath,
                            int problem);

}  // namespace brevanto
