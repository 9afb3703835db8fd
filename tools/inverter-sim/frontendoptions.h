// The command line's choices for the two ways in besides the serial port: a
// network bridge in front of the unit and the unit's USB port, with the
// faults each can be told to show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brevanto::sim {

// The USB stand-in's first node is hidraw0; another HID device (a mouse's
// receiver) sits at hidraw9, so the unit's numbers pass over it.
constexpr int kOtherHidNode = 9;

struct TcpOptions {
    std::string host = "127.0.0.1";
    uint16_t port = 0;  // 0: one the system picks
    bool split = false;
    // The first command after this long without traffic is lost.
    std::optional<double> idleDropSeconds{};

    bool operator==(const TcpOptions&) const = default;
};

struct HidOptions {
    std::string directory;
    int firstNode = 0;
    // This report of each reply, counted from 1, never reaches the PC.
    std::optional<int> lostReport{};

    bool operator==(const HidOptions&) const = default;
};

// Each sets its part from the option's value; an error message when the
// value will not do.
std::optional<std::string> setTcpAddress(std::string_view value, TcpOptions& tcp);
std::optional<std::string> setIdleDrop(std::string_view value, TcpOptions& tcp);
std::optional<std::string> setHidNode(std::string_view value, HidOptions& hid);
std::optional<std::string> setLostReport(std::string_view value, HidOptions& hid);

}  // namespace brevanto::sim
