/*
 * Builds the settings list's one-line description of a port, worded by the kind of transport its
 * device text names. A serial path, or a USB name that does not parse as a HID name, gets a
 * filesystem existence test; a parsed HID name is looked up among the HID devices under the given
 * roots. A bridge is never probed.
 */
#include "link/portdescription.h"

#include <filesystem>
#include <system_error>

#include "link/portmap.h"
#include "link/transportkind.h"

namespace brevanto {
namespace {

// The error_code overload makes a permission or I/O failure read as not present instead of
// throwing.
bool exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
}

std::string usbDescription(const std::string& device, const HidRoots& roots) {
    const std::optional<HidDeviceName> name = parseHidDeviceName(device);
    // A device text that is not a HID name is treated as a node path and tested for existence like
    // a serial path.
    if (!name) {
        return "the USB port " + device + (exists(device) ? " (present)" : " (not present now)");
    }
    const std::optional<HidDevice> found =
        findHidDevice(roots, name->vendor, name->product, name->serial);
    if (!found) {
        return "the inverter's USB port " + device + " (not plugged in now)";
    }
    // The leading comma appears only when the device reports a name, so an unnamed device leaves
    // no empty ", " inside the parentheses.
    const std::string label = found->name.empty() ? "" : ", " + found->name;
    return "the inverter's USB port " + device + " (present: " + found->node + label + ")";
}

}  // namespace

std::string portDescription(int portNumber, const std::string& device, const HidRoots& roots) {
    const std::string port = PortMap::portName(portNumber);
    // Checked before transportKindOf, so an empty text is never classified.
    if (device.empty()) {
        return port + " is not mapped to a device";
    }
    switch (transportKindOf(device)) {
        case TransportKind::Hid:
            return port + " is " + usbDescription(device, roots);
        case TransportKind::Tcp:
            return port + " is the network bridge " + device + " (reached when connecting)";
        case TransportKind::Serial:
            break;
    }
    return port + " is " + device + (exists(device) ? " (present)" : " (not present now)");
}

}  // namespace brevanto
