// Finding the unit's USB port among the machine's HID devices. The number of
// /dev/hidrawN changes as other HID devices come and go, so the unit is found
// by its USB ID (and serial, when several units hang on one machine), as the
// kernel lists them under /sys/class/hidraw.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevanto {

// The unit's USB port: "Cypress Semiconductor USB to Serial".
inline constexpr std::uint16_t kInverterVendorId = 0x0665;
inline constexpr std::uint16_t kInverterProductId = 0x5161;

struct HidDevice {
    std::string node;     // the device file, e.g. /dev/hidraw1
    std::string sysName;  // hidraw1
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::string name;    // HID_NAME
    std::string serial;  // HID_UNIQ, often empty
};

// Where the kernel lists hidraw nodes and where their device files are.
struct HidRoots {
    std::filesystem::path sysClassHidraw = "/sys/class/hidraw";
    std::filesystem::path devDir = "/dev";
};

// The system's roots, or a stand-in tree named by BREVANTO_HIDRAW_SYSFS and
// BREVANTO_DEV_DIR (each on its own) where those are set.
HidRoots hidRootsFromEnvironment();

// Every hidraw node whose device says its USB ID, in the nodes' number order
// (hidraw2 before hidraw10).
std::vector<HidDevice> listHidDevices(const HidRoots& roots);

// The first listed device with these IDs and, unless `serial` is empty, this
// serial.
std::optional<HidDevice> findHidDevice(const HidRoots& roots, std::uint16_t vendor,
                                       std::uint16_t product, const std::string& serial = "");

// A port name "hid:VVVV:PPPP" or "hid:VVVV:PPPP:SERIAL", the IDs in hex.
struct HidDeviceName {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    std::string serial;
};
std::optional<HidDeviceName> parseHidDeviceName(std::string_view name);

}  // namespace brevanto
