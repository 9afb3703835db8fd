// One hidraw device as a program finding the unit sees it under the
// stand-in's root: ROOT/sys/class/hidraw/hidrawN/device/uevent, which names
// the device's USB ID and name. The directory goes when the device does.
#pragma once

#include <filesystem>
#include <string>

namespace brevanto::sim {

struct HidIdentity {
    std::string id;    // bus:vendor:product, "0003:00000665:00005161"
    std::string name;  // as the device's string descriptors give it
};

// The unit's USB port, and a mouse's receiver that is no unit.
HidIdentity unitIdentity();
HidIdentity otherDeviceIdentity();

class HidSysfsEntry {
public:
    // Throws std::filesystem::filesystem_error when it cannot be written.
    HidSysfsEntry(const std::filesystem::path& root, int node, const HidIdentity& identity);
    ~HidSysfsEntry();
    HidSysfsEntry(const HidSysfsEntry&) = delete;
    HidSysfsEntry& operator=(const HidSysfsEntry&) = delete;

private:
    std::filesystem::path m_directory;
};

// ROOT/dev/hidrawN.
std::filesystem::path hidNodePath(const std::filesystem::path& root, int node);

}  // namespace brevanto::sim
