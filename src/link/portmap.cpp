/*
 * Resolves port numbers and names to device paths: a non-empty override wins, else the built-in
 * table, else empty text. portNumber parses the user's name, devicePathFor chains it to devicePath
 * and turns empty text into nothing, and portNumbers lists the order a search walks.
 */
#include "link/portmap.h"

#include <cctype>
#include <charconv>

namespace brevanto {
namespace {

std::string numbered(std::string_view stem, int number) {
    return std::string(stem) + std::to_string(number);
}

// The prefix must already be upper case: only the text is folded, so "com3" and "Com3" match "COM"
// but a lower-case prefix would never match.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

PortMap::PortMap(std::map<int, std::string> overrides) : m_overrides(std::move(overrides)) {}

// Worked numbers: COM6 gives /dev/ttyUSB1 (6 - 5), COM14 gives /dev/ttyACM1, COM21 gives
// /dev/ttyS4 (21 - 21 + 4) and COM29 gives /dev/ttyS12.
std::string PortMap::defaultDevicePath(int portNumber) {
    if (portNumber >= 1 && portNumber <= 4) {
        return numbered("/dev/ttyS", portNumber - 1);
    }
    if (portNumber >= 5 && portNumber <= 12) {
        return numbered("/dev/ttyUSB", portNumber - 5);
    }
    if (portNumber >= 13 && portNumber <= 20) {
        return numbered("/dev/ttyACM", portNumber - 13);
    }
    if (portNumber >= 21 && portNumber <= kLastSerialPort) {
        return numbered("/dev/ttyS", portNumber - 21 + 4);
    }
    if (portNumber == kUsbPort) {
        return "hid:0665:5161";
    }
    return {};
}

std::vector<int> PortMap::portNumbers() const {
    std::vector<int> numbers;
    for (int n = kFirstPort; n <= kLastPort; ++n) {
        numbers.push_back(n);
    }
    // Only overrides outside 1..30 are added, so a remapped COM5 is not listed twice; an empty
    // path beyond 30 is skipped since it maps to nothing. The map's order puts these in ascending
    // number.
    for (const auto& [number, path] : m_overrides) {
        if ((number < kFirstPort || number > kLastPort) && !path.empty()) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

std::string PortMap::devicePath(int portNumber) const {
    const auto found = m_overrides.find(portNumber);
    if (found != m_overrides.end() && !found->second.empty()) {
        return found->second;
    }
    return defaultDevicePath(portNumber);
}

// An empty override counts as unmapped, matching devicePath's fall back to the default.
bool PortMap::isMapped(int portNumber) const {
    const auto found = m_overrides.find(portNumber);
    return found != m_overrides.end() && !found->second.empty();
}

std::optional<int> PortMap::portNumber(std::string_view portName) {
    constexpr std::string_view kDevicePrefix = "\\\\.\\";
    // substr clips at the text's end, so a name shorter than the prefix compares unequal instead
    // of throwing.
    if (portName.substr(0, kDevicePrefix.size()) == kDevicePrefix) {
        portName.remove_prefix(kDevicePrefix.size());
    }
    if (!startsWithIgnoringCase(portName, "COM")) {
        return std::nullopt;
    }
    portName.remove_prefix(3);
    int number = 0;
    // from_chars takes no blanks or "+", so "COM 3" and "COM+3" fail; "COM-1" parses to -1 and is
    // refused by the range check, and "COM3x" fails the end check.
    const auto [end, error] =
        std::from_chars(portName.data(), portName.data() + portName.size(), number);
    if (error != std::errc{} || end != portName.data() + portName.size() || number < 0 ||
        number > 255) {
        return std::nullopt;
    }
    return number;
}

std::optional<std::string> PortMap::devicePathFor(std::string_view portName) const {
    const auto number = portNumber(portName);
    if (!number) {
        return std::nullopt;
    }
    std::string path = devicePath(*number);
    // A number beyond 30 with no override yields empty text, reported as no device.
    if (path.empty()) {
        return std::nullopt;
    }
    return path;
}

}  // namespace brevanto
