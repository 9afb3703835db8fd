// The setting commands Brevanto may send, and nothing else: a change is
// named by what it sets, never by a command's text, so no interface can
// pass a raw command (PF, RTEY, a mistyped name that firmware matching by
// prefix would take for another setter) through to the unit. Whether the
// value is one the unit offers is the control's check; this only spells it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevanto {

enum class Setter {
    OutputPriority,          // POPnn
    ChargerPriority,         // PCPnn
    ChargingCurrent,         // MCHGC0nn, MNCHGC0nnn from 100 A
    UtilityChargingCurrent,  // MUCHGC0nn
    BackToGridVoltage,       // PBCVnn.n
    BackToBatteryVoltage,    // PBDVnn.n, 00.0 for "battery full"
    CutOffVoltage,           // PSDVnn.n
    BulkVoltage,             // PCVVnn.n
    FloatVoltage,            // PBFTnn.n
    Flag,                    // PE<x> / PD<x>
};

inline constexpr int kSetterCount = 10;

// A change as the owner means it. `value`: a priority by its code in the
// unit's ratings reply (0 utility first, 1 solar first, 2 SBU; the charger's
// 0 utility first, 1 solar first, 2 solar and utility, 3 only solar), a
// current in A, a voltage in tenths of a volt, a flag 1 on and 0 off.
struct SettingChange {
    Setter setter = Setter::OutputPriority;
    int value = 0;
    char flag = 0;  // the flag's letter, as QFLAG has it

    bool operator==(const SettingChange&) const = default;
};

// How the firmware numbers the priority codes it is sent: as its ratings
// reply does, or as its panel's menu lists them (output 00 solar first, 01
// SBU, 02 utility first; charger 00 solar first, 01 solar and utility, 02
// only solar, 03 utility first), which some firmware does.
enum class PriorityCodes { Standard, Menu };

// A command spelled from a change; only setterCommand() makes one.
class SetterCommand {
public:
    const std::string& text() const { return m_text; }
    const SettingChange& change() const { return m_change; }

private:
    friend std::optional<SetterCommand> setterCommand(const SettingChange& change,
                                                      PriorityCodes codes);
    SetterCommand(std::string text, SettingChange change)
        : m_text(std::move(text)), m_change(change) {}

    std::string m_text;
    SettingChange m_change;
};

// Nothing for a value the command cannot carry (a negative current, a
// voltage past 99.9 V, a priority code the numbering has not, a flag that
// is no lower-case letter).
std::optional<SetterCommand> setterCommand(const SettingChange& change, PriorityCodes codes);

// The key of the unit's setting (InverterSetting::key) a change sets:
// "output_source_priority", "max_charging_current", "flag_buzzer".
std::string settingKeyOf(const SettingChange& change);
// Whether the flags reply (QFLAG) shows the change, rather than the ratings (QPIRI).
inline bool readBackInFlags(Setter setter) {
    return setter == Setter::Flag;
}
// The setter's own name for lines and settings: "POP", "MCHGC", "PE".
std::string_view setterName(const SettingChange& change);

}  // namespace brevanto
