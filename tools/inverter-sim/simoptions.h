// The simulator's command line: how the PC reaches the unit (a serial link,
// a network bridge or the USB port), whether to keep to the line's real
// speed, the seed that makes the noise repeat, and which unit to stand in
// for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "inverter-sim/frontendoptions.h"
#include "inverter-sim/unitprofile.h"

namespace brevanto::sim {

constexpr uint64_t kDefaultSeed = 1;

// Exactly one of linkPath, tcp and hid says the way in.
struct SimOptions {
    std::string linkPath;
    bool pacing = true;
    uint64_t seed = kDefaultSeed;
    std::string scriptPath;  // empty: no scripted day
    UnitProfile unit{};
    std::optional<TcpOptions> tcp{};
    std::optional<HidOptions> hid{};

    bool operator==(const SimOptions&) const = default;
};

struct ShowHelp {
    bool operator==(const ShowHelp&) const = default;
};

struct ShowVersion {
    bool operator==(const ShowVersion&) const = default;
};

struct ArgumentError {
    std::string message;

    bool operator==(const ArgumentError&) const = default;
};

using ParsedArguments = std::variant<SimOptions, ShowHelp, ShowVersion, ArgumentError>;

// arguments excludes the program name.
ParsedArguments parseArguments(std::span<const std::string_view> arguments);

std::string_view usageLine();
std::string_view helpText();
// "brevanto-sim 1.1.7.1", as GNU programs answer --version.
std::string versionText();

}  // namespace brevanto::sim
