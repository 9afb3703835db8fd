#include "link/porttrouble.h"

#include <cerrno>
#include <cstring>

namespace brevanto {

std::string portTroubleLine(const std::string& portName, const std::string& devicePath,
                            int problem) {
    switch (problem) {
        case EACCES:
        case EPERM:
            return "Permission denied on " + devicePath +
                   ": add your user to the dialout group (sudo usermod -aG dialout $USER) and "
                   "log in again.";
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return portName + " is " + devicePath + ", which does not exist: check the cable, " +
                   "or map " + portName + " to the right device in the [Ports] section of " +
                   "brevanto.INI.";
        case EBUSY:
            return devicePath + " is held by another program: close it, or choose another port.";
        default:
            return devicePath + " could not be opened: " + std::strerror(problem) + ".";
    }
}

}  // namespace brevanto
