// The commands a person or a test types on the simulator's standard input to
// change how the inverter behaves, read from one line of text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "inverter-sim/settingkey.h"
#include "inverter-sim/unitprofile.h"

namespace brevanto::sim {

struct SetMode {
    char letter = 'L';

    bool operator==(const SetMode&) const = default;
};

// No payload: generate the day's values again.
struct SetQpigs {
    std::optional<std::string> payload;

    bool operator==(const SetQpigs&) const = default;
};

struct QueueRaw {
    std::string command;
    std::vector<uint8_t> bytes;

    bool operator==(const QueueRaw&) const = default;
};

struct SetSilent {
    bool on = false;

    bool operator==(const SetSilent&) const = default;
};

struct SetBadCrc {
    bool on = false;

    bool operator==(const SetBadCrc&) const = default;
};

// The line outage: no AC on the input, so the inverter runs on its battery.
struct SetGrid {
    bool on = true;

    bool operator==(const SetGrid&) const = default;
};

// Every frame, good or not, answered "(NAK".
struct SetNak {
    bool on = false;

    bool operator==(const SetNak&) const = default;
};

// Noise on the line to the PC, as from a loose or unterminated wire.
struct SetBabble {
    bool on = false;

    bool operator==(const SetBabble&) const = default;
};

// The adapter pulled out (the port vanishes) or put back (a new one appears
// behind the same link).
struct SetPlugged {
    bool on = true;

    bool operator==(const SetPlugged&) const = default;
};

// One bit of the QPIWS word raised or cleared, a0 being bit 0.
struct SetWarning {
    int bit = 0;
    bool on = false;

    bool operator==(const SetWarning&) const = default;
};

// The fault code a larger unit shows in a32-a33, 0-99.
struct SetFaultCode {
    int code = 0;

    bool operator==(const SetFaultCode&) const = default;
};

// A setting changed at the unit's panel; value as QPIRI shows it, voltages
// in tenths of a volt.
struct SetPanelSetting {
    SettingKey key = SettingKey::OutputSourcePriority;
    int value = 0;

    bool operator==(const SetPanelSetting&) const = default;
};

// A QFLAG function switched at the unit's panel.
struct SetPanelFlag {
    char letter = 'a';
    bool on = false;

    bool operator==(const SetPanelFlag&) const = default;
};

struct SetPriorityNumbering {
    PriorityNumbering numbering = PriorityNumbering::Standard;

    bool operator==(const SetPriorityNumbering&) const = default;
};

// The unit switched to another firmware variant, as a reflash would.
struct SetFirmware {
    FirmwareVariant firmware = FirmwareVariant::Standard;

    bool operator==(const SetFirmware&) const = default;
};

// The energy the plant delivered, day by day, answered on one line.
struct Report {
    bool operator==(const Report&) const = default;
};

// How often the setters have written the unit's EEPROM, answered on one line.
struct ReportEepromWrites {
    bool operator==(const ReportEepromWrites&) const = default;
};

struct Quit {
    bool operator==(const Quit&) const = default;
};

struct Rejected {
    std::string reason;

    bool operator==(const Rejected&) const = default;
};

using ConsoleLine =
    std::variant<SetMode, SetQpigs, QueueRaw, SetSilent, SetBadCrc, SetGrid, SetNak, SetBabble,
                 SetPlugged, SetWarning, SetFaultCode, SetPanelSetting, SetPanelFlag,
                 SetPriorityNumbering, SetFirmware, Report, ReportEepromWrites, Quit, Rejected>;

ConsoleLine parseConsoleLine(std::string_view line);

}  // namespace brevanto::sim
