/*
 * Finds hidraw nodes by scanning the kernel's listing. Each entry under the sysfs root is paired
 * with the same-named file under the device directory, and it is kept only when its uevent file
 * holds a parsable HID_ID. The kept entries are sorted by node number. findHidDevice takes the
 * first match from that sorted list, and parseHidDeviceName turns a "hid:" port name into the IDs
 * and serial it looks for.
 */
#include "link/hiddevices.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <system_error>

namespace brevanto {
namespace {

constexpr std::string_view kHidScheme = "hid:";

// Parses all of `text` as hex into a value of at most `maxDigits` digits.
template <typename Value>
bool parseHex(std::string_view text, std::size_t maxDigits, Value& value) {
    // Empty text or too many digits fail before from_chars runs, and the end check refuses
    // trailing non-hex, so "06g5" fails though "06" parses.
    if (text.empty() || text.size() > maxDigits) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return error == std::errc{} && end == text.data() + text.size();
}

// HID_ID is "BUS:VENDOR:PRODUCT", eight hex digits each for the IDs.
bool parseHidId(std::string_view id, HidDevice& device) {
    const auto first = id.find(':');
    if (first == std::string_view::npos) {
        return false;
    }
    const auto second = id.find(':', first + 1);
    if (second == std::string_view::npos) {
        return false;
    }
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    // Eight digits fit the uint32, but only 16-bit IDs pass: "00000665" gives 0x0665, while
    // "00010665" is refused.
    if (!parseHex(id.substr(first + 1, second - first - 1), 8, vendor) ||
        !parseHex(id.substr(second + 1), 8, product) || vendor > 0xFFFF || product > 0xFFFF) {
        return false;
    }
    device.vendor = static_cast<std::uint16_t>(vendor);
    device.product = static_cast<std::uint16_t>(product);
    return true;
}

// Reads the device's uevent file; false when it says no USB ID.
bool readUevent(const std::filesystem::path& file, HidDevice& device) {
    std::ifstream in(file);
    // A missing or unreadable file ends the loop at once, so the device counts as having no ID;
    // with several HID_ID lines the last one decides.
    bool hasId = false;
    for (std::string line; std::getline(in, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string_view key(line.data(), equals);
        const std::string value = line.substr(equals + 1);
        if (key == "HID_ID") {
            hasId = parseHidId(value, device);
        } else if (key == "HID_NAME") {
            device.name = value;
        } else if (key == "HID_UNIQ") {
            device.serial = value;
        }
    }
    return hasId;
}

// hidraw2 before hidraw10.
bool inNumberOrder(const HidDevice& a, const HidDevice& b) {
    // Length first, then text: hidraw2 (7 characters) sorts before hidraw10 (8), where a plain
    // string compare would put hidraw10 first.
    if (a.sysName.size() != b.sysName.size()) {
        return a.sysName.size() < b.sysName.size();
    }
    return a.sysName < b.sysName;
}

std::filesystem::path environmentPath(const char* variable, std::filesystem::path fallback) {
    const char* value = std::getenv(variable);
    return (value != nullptr && *value != '\0') ? std::filesystem::path(value) : fallback;
}

}  // namespace

HidRoots hidRootsFromEnvironment() {
    const HidRoots defaults;
    return {environmentPath("BREVANTO_HIDRAW_SYSFS", defaults.sysClassHidraw),
            environmentPath("BREVANTO_DEV_DIR", defaults.devDir)};
}

std::vector<HidDevice> listHidDevices(const HidRoots& roots) {
    std::vector<HidDevice> devices;
    std::error_code error;
    // A root that cannot be opened, or an error while iterating, ends the scan quietly with what
    // was found so far.
    std::filesystem::directory_iterator entry(roots.sysClassHidraw, error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        HidDevice device;
        device.sysName = entry->path().filename().string();
        device.node = (roots.devDir / device.sysName).string();
        if (readUevent(entry->path() / "device" / "uevent", device)) {
            devices.push_back(std::move(device));
        }
    }
    std::sort(devices.begin(), devices.end(), inNumberOrder);
    return devices;
}

std::optional<HidDevice> findHidDevice(const HidRoots& roots, std::uint16_t vendor,
                                       std::uint16_t product, const std::string& serial) {
    for (HidDevice& device : listHidDevices(roots)) {
        // An empty serial matches any unit, so with several plugged in the lowest-numbered node
        // wins.
        if (device.vendor == vendor && device.product == product &&
            (serial.empty() || device.serial == serial)) {
            return std::move(device);
        }
    }
    return std::nullopt;
}

std::optional<HidDeviceName> parseHidDeviceName(std::string_view name) {
    if (!name.starts_with(kHidScheme)) {
        return std::nullopt;
    }
    name.remove_prefix(kHidScheme.size());
    HidDeviceName parsed;
    const auto first = name.find(':');
    // Each ID takes one to four hex digits: "hid:0665:5161" gives vendor 0x0665, product 0x5161
    // and no serial.
    if (first == std::string_view::npos || !parseHex(name.substr(0, first), 4, parsed.vendor)) {
        return std::nullopt;
    }
    const auto rest = name.substr(first + 1);
    const auto second = rest.find(':');
    // With no third colon, substr(0, npos) takes all of the rest as the product.
    if (!parseHex(rest.substr(0, second), 4, parsed.product)) {
        return std::nullopt;
    }
    if (second != std::string_view::npos) {
        parsed.serial = rest.substr(second + 1);
        // A trailing colon with nothing after it, as in "hid:0665:5161:", is refused rather than
        // read as no serial.
        if (parsed.serial.empty()) {
            return std::nullopt;
        }
    }
    return parsed;
}

}  // namespace brevanto
