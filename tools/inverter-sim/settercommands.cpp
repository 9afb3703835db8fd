/*
 * Recognises setter commands and writes their values into UnitSettings. applySetter matches the
 * command's name by prefix against a table, parses the rest in the shape that setter uses,
 * converts priority codes when the unit numbers them as its menu does, and reports whether the
 * value was refused, taken, or already held. Commands starting "PE" or "PD" take a separate flag
 * path.
 */
#include "inverter-sim/settercommands.h"

#include <array>
#include <optional>

#include "inverter-sim/decimaldigits.h"

namespace brevanto::sim {
namespace {

// How the value after a setter's name is written.
enum class ValueShape {
    TwoDigits,     // POP02, PBT01
    UnitAndTwo,    // MCHGC060: parallel unit 0, then 60
    UnitAndThree,  // MNCHGC0100: parallel unit 0, then 100
    Volts,         // PBCV51.0, in tenths
};

struct Setter {
    std::string_view name;
    SettingKey key;
    ValueShape shape;
};

// The first matching prefix wins. No name here begins another, so today the order changes nothing,
// but a new name that starts like an existing one must come before it.
constexpr std::array<Setter, 11> kSetters = {{
    {"MNCHGC", SettingKey::MaxChargingCurrent, ValueShape::UnitAndThree},
    {"MUCHGC", SettingKey::MaxUtilityChargingCurrent, ValueShape::UnitAndTwo},
    {"MCHGC", SettingKey::MaxChargingCurrent, ValueShape::UnitAndTwo},
    {"POP", SettingKey::OutputSourcePriority, ValueShape::TwoDigits},
    {"PCP", SettingKey::ChargerSourcePriority, ValueShape::TwoDigits},
    {"PBCV", SettingKey::BatteryRechargeVoltage, ValueShape::Volts},
    {"PBDV", SettingKey::BatteryRedischargeVoltage, ValueShape::Volts},
    {"PSDV", SettingKey::BatteryUnderVoltage, ValueShape::Volts},
    {"PCVV", SettingKey::BatteryBulkVoltage, ValueShape::Volts},
    {"PBFT", SettingKey::BatteryFloatVoltage, ValueShape::Volts},
    {"PBT", SettingKey::BatteryType, ValueShape::TwoDigits},
}};

// Where the menu numbers each priority: menu code i means kMenu...[i] in
// QPIRI's numbers.
constexpr std::array<int, 3> kMenuOutputPriority = {1, 2, 0};
constexpr std::array<int, 4> kMenuChargerPriority = {1, 2, 3, 0};

// The parallel unit comes first; a unit on its own is unit 0 and answers
// for no other.
std::optional<int> ofUnitZero(std::string_view text, size_t valueDigits) {
    // With valueDigits 2, "060" gives 60, while "160" (unit 1) and "60" are refused.
    if (text.size() != valueDigits + 1 || text[0] != '0') {
        return std::nullopt;
    }
    return decimalDigits(text.substr(1));
}

std::optional<int> parsedValue(std::string_view text, ValueShape shape) {
    switch (shape) {
        case ValueShape::TwoDigits:
            // "02" is taken; "2" and "002" are refused by length.
            return text.size() == 2 ? decimalDigits(text) : std::nullopt;
        case ValueShape::UnitAndTwo:
            return ofUnitZero(text, 2);
        case ValueShape::UnitAndThree:
            return ofUnitZero(text, 3);
        case ValueShape::Volts: {
            // "51.0" gives 51 * 10 + 0 = 510 tenths; "5.10" fails because the third character must
            // be the point.
            if (text.size() != 4 || text[2] != '.') {
                return std::nullopt;
            }
            const auto whole = decimalDigits(text.substr(0, 2));
            const auto tenth = decimalDigits(text.substr(3));
            return whole && tenth ? std::optional(*whole * 10 + *tenth) : std::nullopt;
        }
    }
    return std::nullopt;
}

template <size_t N>
std::optional<int> fromMenu(const std::array<int, N>& menu, int code) {
    // A code past the menu's end, such as output priority 3, is refused.
    if (code < 0 || static_cast<size_t>(code) >= N) {
        return std::nullopt;
    }
    return menu[static_cast<size_t>(code)];
}

// The value in QPIRI's numbers.
std::optional<int> settingValue(const Setter& setter, int code, PriorityNumbering numbering) {
    // Standard numbering passes every key's code through unchanged.
    if (numbering == PriorityNumbering::Standard) {
        return code;
    }
    switch (setter.key) {
        case SettingKey::OutputSourcePriority:
            // Under menu numbering, POP02 maps to kMenuOutputPriority[2] = 0, and PCP03 to 0 as
            // well.
            return fromMenu(kMenuOutputPriority, code);
        case SettingKey::ChargerSourcePriority:
            return fromMenu(kMenuChargerPriority, code);
        default:
            return code;
    }
}

SetterOutcome applyValue(const Setter& setter, std::string_view text, UnitSettings& settings,
                         PriorityNumbering numbering) {
    const auto code = parsedValue(text, setter.shape);
    const auto value = code ? settingValue(setter, *code, numbering) : std::nullopt;
    if (!value) {
        return SetterOutcome::Refused;
    }
    // Read before the set, so writing the value already held, such as PBT01 when the type is
    // already 1, comes back TakenUnchanged. The set itself can still refuse the value.
    const bool held = settings.value(setter.key) == *value;
    if (!settings.set(setter.key, *value)) {
        return SetterOutcome::Refused;
    }
    return held ? SetterOutcome::TakenUnchanged : SetterOutcome::Taken;
}

SetterOutcome applyFlag(std::string_view command, UnitSettings& settings) {
    // Only the name and one letter: "PEa" is taken, "PEab" refused.
    if (command.size() != 3) {
        return SetterOutcome::Refused;
    }
    const char letter = command[2];
    // Only "PE" and "PD" reach here, so any second letter other than 'E' disables.
    const bool on = command[1] == 'E';
    const bool held = settings.flag(letter) == on;
    if (!settings.setFlag(letter, on)) {
        return SetterOutcome::Refused;
    }
    return held ? SetterOutcome::TakenUnchanged : SetterOutcome::Taken;
}

}  // namespace

// "PE" and "PD" take any command that starts with them, as firmware that
// matches prefixes does, and refuse what is not one known letter.
SetterOutcome applySetter(std::string_view command, UnitSettings& settings,
                          PriorityNumbering numbering) {
    for (const Setter& setter : kSetters) {
        if (command.starts_with(setter.name)) {
            return applyValue(setter, command.substr(setter.name.size()), settings, numbering);
        }
    }
    // Checked after the table, so a table name wins over the flag path.
    if (command.starts_with("PE") || command.starts_with("PD")) {
        return applyFlag(command, settings);
    }
    return SetterOutcome::NotASetter;
}

}  // namespace brevanto::sim
