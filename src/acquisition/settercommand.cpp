/*
 * Spells a SettingChange as the unit's command text. setterName() gives the prefix, and
 * setterCommand() adds the value once it fits the field. settingKeyOf() names the setting a
 * read-back should show. A priority is renumbered only when PriorityCodes::Menu is asked for.
 */
#include "acquisition/settercommand.h"

#include <array>
#include <cstdio>

#include "acquisition/invertersettings.h"

namespace brevanto {
namespace {

// Where the menu numbering puts each priority: kMenu...[standard code] is
// the code the menu firmware takes for it.
constexpr std::array<int, 3> kMenuOutputCode = {2, 0, 1};
// Standard 0, utility first, is menu 02 for the output and 03 for the charger; standard 1, solar
// first, is 00 in both.
constexpr std::array<int, 4> kMenuChargerCode = {3, 0, 1, 2};

template <size_t N>
std::optional<int> codeFor(int standard, PriorityCodes codes, const std::array<int, N>& menu) {
    // A negative code or one past the table gives nothing even under standard numbering, so
    // standard 3 is refused for the output priority.
    if (standard < 0 || static_cast<size_t>(standard) >= N) {
        return std::nullopt;
    }
    return codes == PriorityCodes::Standard ? standard : menu[static_cast<size_t>(standard)];
}

std::string digits(int value, int width) {
    char text[16];
    // Zero-pads to the width: 7 at width 2 gives "07", and a wider value keeps all its digits.
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

// "51.0" from 510; the unit's fields always have two digits before the point.
std::string volts(int deciVolts) {
    // 5 gives "00.5" and 0 gives "00.0". Only 0 to 999 reach here, so the tenths digit is never
    // negative.
    return digits(deciVolts / 10, 2) + "." + std::to_string(deciVolts % 10);
}

bool isVoltage(Setter setter) {
    switch (setter) {
        case Setter::BackToGridVoltage:
        case Setter::BackToBatteryVoltage:
        case Setter::CutOffVoltage:
        case Setter::BulkVoltage:
        case Setter::FloatVoltage:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string_view setterName(const SettingChange& change) {
    switch (change.setter) {
        case Setter::OutputPriority:
            return "POP";
        case Setter::ChargerPriority:
            return "PCP";
        case Setter::ChargingCurrent:
            // Must match the width setterCommand picks: 30 A becomes "MCHGC030", and 120 A becomes
            // "MNCHGC0120".
            return change.value >= 100 ? "MNCHGC" : "MCHGC";
        case Setter::UtilityChargingCurrent:
            return "MUCHGC";
        case Setter::BackToGridVoltage:
            return "PBCV";
        case Setter::BackToBatteryVoltage:
            return "PBDV";
        case Setter::CutOffVoltage:
            return "PSDV";
        case Setter::BulkVoltage:
            return "PCVV";
        case Setter::FloatVoltage:
            return "PBFT";
        case Setter::Flag:
            // The value picks enable or disable, and the flag's letter becomes the command's value
            // part.
            return change.value != 0 ? "PE" : "PD";
    }
    // Reached only for a value outside the enum.
    return {};
}

std::optional<SetterCommand> setterCommand(const SettingChange& change, PriorityCodes codes) {
    // The name is spelled even when the value is then refused; it is used only once a value is
    // set.
    const std::string name(setterName(change));
    std::optional<std::string> value;
    switch (change.setter) {
        case Setter::OutputPriority:
            if (auto code = codeFor(change.value, codes, kMenuOutputCode)) {
                value = digits(*code, 2);
            }
            break;
        case Setter::ChargerPriority:
            if (auto code = codeFor(change.value, codes, kMenuChargerCode)) {
                value = digits(*code, 2);
            }
            break;
        case Setter::ChargingCurrent:
            // The parallel unit first: a unit on its own is unit 0.
            if (change.value > 0 && change.value <= 999) {
                // The leading "0" is the parallel unit: 30 gives "030", and 120 gives "0120".
                value = "0" + digits(change.value, change.value >= 100 ? 3 : 2);
            }
            break;
        case Setter::UtilityChargingCurrent:
            // Unlike the charging current, this field has no three-digit form, so 100 A and more
            // is refused.
            if (change.value > 0 && change.value < 100) {
                value = "0" + digits(change.value, 2);
            }
            break;
        case Setter::Flag:
            if (change.flag >= 'a' && change.flag <= 'z' &&
                (change.value == 0 || change.value == 1)) {
                // Letter 'b' with value 1 gives "PEb".
                value = std::string(1, change.flag);
            }
            break;
        default:
            // Voltages come in tenths: 510 for BulkVoltage becomes "PCVV51.0".
            if (isVoltage(change.setter) && change.value >= 0 && change.value <= 999) {
                value = volts(change.value);
            }
            break;
    }
    if (!value) {
        return std::nullopt;
    }
    // The command keeps the change it came from, so the sender can tell which reply to read back.
    return SetterCommand(name + *value, change);
}

std::string settingKeyOf(const SettingChange& change) {
    switch (change.setter) {
        case Setter::OutputPriority:
            return "output_source_priority";
        case Setter::ChargerPriority:
            return "charger_source_priority";
        case Setter::ChargingCurrent:
            return "max_charging_current";
        case Setter::UtilityChargingCurrent:
            return "max_ac_charging_current";
        case Setter::BackToGridVoltage:
            return "battery_recharge_voltage";
        case Setter::BackToBatteryVoltage:
            return "battery_redischarge_voltage";
        case Setter::CutOffVoltage:
            return "battery_under_voltage";
        case Setter::BulkVoltage:
            return "battery_bulk_charging_voltage";
        case Setter::FloatVoltage:
            return "battery_float_charging_voltage";
        case Setter::Flag:
            // A flag's key comes from its letter, not from the setter.
            return flagKey(change.flag);
    }
    return {};
}

}  // namespace brevanto
