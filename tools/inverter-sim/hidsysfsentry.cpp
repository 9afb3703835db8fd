/*
 * Writes and removes the sysfs directory for one hidraw node. The constructor creates
 * device/uevent from a HidIdentity, and the destructor deletes that node's whole directory,
 * leaving the shared parent directories.
 */
#include "inverter-sim/hidsysfsentry.h"

#include <fstream>

namespace fs = std::filesystem;

namespace brevanto::sim {
namespace {

fs::path entryDirectory(const fs::path& root, int node) {
    return root / "sys" / "class" / "hidraw" / ("hidraw" + std::to_string(node));
}

// The lines the kernel writes for a HID device; these units report no
// serial number, so HID_UNIQ stays empty.
std::string uevent(const HidIdentity& identity, int node) {
    // Expects id as bus:vendor:product. "0003:00000665:00005161" loses its bus to become
    // "00000665:00005161", whose colon turns into p for the modalias.
    std::string vendorProduct = identity.id.substr(identity.id.find(':') + 1);
    vendorProduct.replace(vendorProduct.find(':'), 1, "p");
    return "DRIVER=hid-generic\n"
           "HID_ID=" +
           identity.id +
           "\n"
           "HID_NAME=" +
           identity.name +
           "\n"
           "HID_PHYS=usb-0000:00:14.0-" +
           std::to_string(node + 1) +
           "/input0\n"
           "HID_UNIQ=\n"
           "MODALIAS=hid:b0003g0001v" +
           vendorProduct + "\n";
}

}  // namespace

HidIdentity unitIdentity() {
    return {"0003:00000665:00005161", "Cypress Semiconductor USB to Serial"};
}

HidIdentity otherDeviceIdentity() {
    return {"0003:0000046D:0000C52B", "Logitech USB Receiver"};
}

HidSysfsEntry::HidSysfsEntry(const fs::path& root, int node, const HidIdentity& identity)
    : m_directory(entryDirectory(root, node)) {
    fs::create_directories(m_directory / "device");
    std::ofstream file(m_directory / "device" / "uevent", std::ios::binary | std::ios::trunc);
    file << uevent(identity, node);
    // A file that failed to open also leaves the stream failed, so that case throws too.
    if (!file.flush()) {
        throw fs::filesystem_error("cannot write the device's uevent", m_directory,
                                   std::make_error_code(std::errc::io_error));
    }
}

HidSysfsEntry::~HidSysfsEntry() {
    std::error_code error;
    // With an error code, remove_all never throws, which a destructor must not do.
    fs::remove_all(m_directory, error);
}

fs::path hidNodePath(const fs::path& root, int node) {
    return root / "dev" / ("hidraw" + std::to_string(node));
}

}  // namespace brevanto::sim
