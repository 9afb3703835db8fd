/*
 * Turns the errno of a failed open into one line of advice, worded by the transport kind of the
 * device path. Permission, absence and another program holding the port each get their own line,
 * and any errno none of them name falls back to strerror's text. The serial and USB lines name the
 * port so the user can find it in [Ports]; the bridge lines name only its address.
 */
#include "link/porttrouble.h"

#include <cerrno>
#include <cstring>

#include "link/transportkind.h"

namespace brevanto {
namespace {

std::string serialTrouble(const std::string& portName, const std::string& devicePath, int problem) {
    switch (problem) {
        // EACCES and EPERM get the same advice, since either is how a device node the user may not
        // open fails.
        case EACCES:
        case EPERM:
            return "Permission denied on " + devicePath +
                   ": add your user to the dialout group (sudo usermod -aG dialout $USER) and "
                   "log in again.";
        // These three errnos all mean no device answers at that path, so each gets the same cable
        // or remapping advice.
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

// The unit's USB port: its node is root's alone until the package's udev
// rule gives it to the seat's user and the dialout group.
std::string hidTrouble(const std::string& portName, const std::string& devicePath, int problem) {
    switch (problem) {
        case EACCES:
        case EPERM:
            return "Permission denied on " + devicePath +
                   ": install Brevanto's udev rule for the inverter's USB port (60-brevanto.rules) "
                   "or add your user to the dialout group, then plug the unit in again.";
        case ENOENT:
        case ENODEV:
        case ENXIO:
            // A node's number changes as USB devices come and go; the ID does not.
            if (devicePath.starts_with("hid:")) {
                return portName + " is " + devicePath +
                       ", which is not plugged in now: check the USB cable and that the "
                       "inverter is on.";
            }
            return portName + " is " + devicePath +
                   ", which is not there: check the USB cable and that the inverter is on, or "
                   "name the unit hid:0665:5161 in the [Ports] section of brevanto.INI.";
        case EBUSY:
            return devicePath + " is held by another program: close it, or choose another port.";
        default:
            return devicePath + " could not be opened: " + std::strerror(problem) + ".";
    }
}

// A network bridge serves one client at a time, and refuses the others.
std::string tcpTrouble(const std::string& devicePath, int problem) {
    switch (problem) {
        case ECONNREFUSED:
            return devicePath + ": connection refused; is another program connected to the bridge?";
        // This line assumes EINVAL means the address text did not parse into a host and port.
        case EINVAL:
            return devicePath + " is not a bridge's address: write it as tcp://HOST:PORT.";
        case ETIMEDOUT:
        case EHOSTUNREACH:
        case ENETUNREACH:
        case EHOSTDOWN:
            // The four network failures share one line, with strerror in parentheses to tell which
            // of them it was.
            return devicePath + ": the bridge does not answer (" + std::strerror(problem) +
                   "): check that it is powered and on the network.";
        default:
            return devicePath + " could not be reached: " + std::strerror(problem) + ".";
    }
}

}  // namespace

std::string portTroubleLine(const std::string& portName, const std::string& devicePath,
                            int problem) {
    // Serial breaks out to the call after the switch, which also catches any value outside the
    // enum; the bridge's line takes no port name.
    switch (transportKindOf(devicePath)) {
        case TransportKind::Hid:
            return hidTrouble(portName, devicePath, problem);
        case TransportKind::Tcp:
            return tcpTrouble(devicePath, problem);
        case TransportKind::Serial:
            break;
    }
    return serialTrouble(portName, devicePath, problem);
}

}  // namespace brevanto
