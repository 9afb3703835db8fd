/*
 * Turns command-line names into the profile's enum values, one lookup per enum; matching is exact
 * and case-sensitive, so "PI30" or " nak" gives no value instead of a default.
 */
#include "inverter-sim/unitprofile.h"

namespace brevanto::sim {

std::optional<UnitModel> unitModelNamed(std::string_view name) {
    if (name == "pip4048ms") {
        return UnitModel::Pip4048ms;
    }
    if (name == "large") {
        return UnitModel::Large;
    }
    return std::nullopt;
}

// Each family name maps to exactly one enumerator, so adding a family means adding both the
// enumerator and a branch here.
std::optional<ProtocolFamily> protocolFamilyNamed(std::string_view name) {
    if (name == "pi30") {
        return ProtocolFamily::Pi30;
    }
    if (name == "pi34") {
        return ProtocolFamily::Pi34;
    }
    if (name == "pi18") {
        return ProtocolFamily::Pi18;
    }
    return std::nullopt;
}

std::optional<UnknownCommands> unknownCommandsNamed(std::string_view name) {
    if (name == "nak") {
        return UnknownCommands::Nak;
    }
    if (name == "silence") {
        return UnknownCommands::Silence;
    }
    return std::nullopt;
}

// PriorityNumbering has no name lookup here; only the firmware variant is named.
std::optional<FirmwareVariant> firmwareVariantNamed(std::string_view name) {
    if (name == "standard") {
        return FirmwareVariant::Standard;
    }
    if (name == "menu") {
        return FirmwareVariant::Menu;
    }
    if (name == "terse") {
        return FirmwareVariant::Terse;
    }
    return std::nullopt;
}

}  // namespace brevanto::sim
