// Which unit the simulator stands in for: its class, the protocol family it
// speaks, what it does with a command it does not know, and which of the
// firmware variants owners meet it runs.
#pragma once

#include <optional>
#include <string_view>

namespace brevanto::sim {

enum class UnitModel {
    Pip4048ms,  // the 5.5 kW 48 V class Brevanto grew up with
    Large,      // an 8 kW unit of a larger class: more bits, more fields, counters
};

enum class ProtocolFamily { Pi30, Pi34, Pi18 };

// Some units NAK a command they do not know; others say nothing at all.
enum class UnknownCommands { Nak, Silence };

// How POP and PCP codes are read. QPIRI always reports the standard numbers,
// so on a menu-numbered unit the read-back differs from what was sent.
enum class PriorityNumbering {
    Standard,  // POP: 0 utility first, 1 solar first, 2 SBU
    Menu,      // POP: 0 solar first, 1 SBU, 2 utility first, as the panel lists them
};

// The firmware variants that answer the setting commands differently.
enum class FirmwareVariant {
    Standard,  // every setter and both current lists answered
    Menu,      // POP and PCP codes numbered as the panel menu lists them
    Terse,     // MUCHGC and PBFT left unanswered (and not applied), and
               // QMCHGCR and QMUCHGCR refused
};

struct UnitProfile {
    UnitModel model = UnitModel::Pip4048ms;
    ProtocolFamily protocol = ProtocolFamily::Pi30;
    UnknownCommands unknown = UnknownCommands::Nak;
    FirmwareVariant firmware = FirmwareVariant::Standard;

    bool operator==(const UnitProfile&) const = default;
};

// The names the command line takes: "pip4048ms", "large"; "pi30", "pi34",
// "pi18"; "nak", "silence"; "standard", "menu", "terse".
std::optional<UnitModel> unitModelNamed(std::string_view name);
std::optional<ProtocolFamily> protocolFamilyNamed(std::string_view name);
std::optional<UnknownCommands> unknownCommandsNamed(std::string_view name);
std::optional<FirmwareVariant> firmwareVariantNamed(std::string_view name);

}  // namespace brevanto::sim
