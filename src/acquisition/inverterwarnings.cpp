/*
 * Turns the QPIWS warning word into a report of the problems it can carry and the ones set now.
 * decodeWarnings picks a table by the word's length: 36 characters or more reads by the larger
 * units' table. It checks every character with isWarningWord, then walks kBits once, skipping the
 * entries that length does not carry. Each carried entry goes into `reported` with the kind it has
 * while a1 is off. activeProblem also adds it to `active` when its bit is '1', or, for the fault
 * code, when its two digits are not "00". The tables are constants shared by every call.
 */
#include "acquisition/inverterwarnings.h"

#include <algorithm>

namespace brevanto {
namespace {

enum class BitClass {
    Warning,
    Fault,
    FaultWhileInverterFault,  // F/W: a fault while a1 is set, a warning otherwise
    FaultCode,                // two digits, not a bit
};

// Which table gives a bit its meaning: the larger units reserve a24-a30, the
// PIP 4048MS class's documents reserve a15 and a31.
enum class Carried { Always, PipClass, LargerUnits };

// `bit` is both the a-number and the character's index in the reply; for the fault code it indexes
// the first of its two digits.
struct BitMeaning {
    int bit;
    const char* key;
    const char* name;
    BitClass bitClass;
    Carried carried = Carried::Always;
};

// Below 32 characters the text is refused; 32 to 35 read by the PIP class's table, 36 and up by
// the larger units'. So a 34-character word carries a24-a30, but not a15, a31, a32 or a35.
constexpr size_t kShortestWord = 32;
constexpr size_t kLargerUnitsWord = 36;
// Index 1 of the reply, a1, decides whether an F/W bit is a fault.
constexpr int kInverterFaultBit = 1;
constexpr int kFaultCodeBit = 32;

// In bit order, with no entry for a13, a33 or a34; bits without an entry are neither reported nor
// active. Every LargerUnits entry lies below index 36 and every PipClass entry below 32, so each
// index read stays inside a text the length check let through.
constexpr BitMeaning kBits[] = {
    {0, "pv_loss", "PV loss", BitClass::Warning},
    {1, "inverter_fault", "Inverter fault", BitClass::Fault},
    {2, "bus_over", "Bus over", BitClass::Fault},
    {3, "bus_under", "Bus under", BitClass::Fault},
    {4, "bus_soft_fail", "Bus soft fail", BitClass::Fault},
    {5, "line_fail", "Line fail", BitClass::Warning},
    {6, "opv_short", "OPV short", BitClass::Fault},
    {7, "inverter_voltage_too_low", "Inverter voltage too low", BitClass::Fault},
    {8, "inverter_voltage_too_high", "Inverter voltage too high", BitClass::Fault},
    {9, "over_temperature", "Over temperature", BitClass::FaultWhileInverterFault},
    {10, "fan_locked", "Fan locked", BitClass::FaultWhileInverterFault},
    {11, "battery_voltage_high", "Battery voltage high", BitClass::FaultWhileInverterFault},
    {12, "battery_low_alarm", "Battery low alarm", BitClass::Warning},
    {14, "battery_under_shutdown", "Battery under shutdown", BitClass::Warning},
    {15, "battery_derating", "Battery derating", BitClass::Warning, Carried::LargerUnits},
    {16, "overload", "Overload", BitClass::FaultWhileInverterFault},
    {17, "eeprom_fault", "EEPROM fault", BitClass::Warning},
    {18, "inverter_over_current", "Inverter over current", BitClass::Fault},
    {19, "inverter_soft_fail", "Inverter soft fail", BitClass::Fault},
    {20, "self_test_fail", "Self test fail", BitClass::Fault},
    {21, "op_dc_voltage_over", "OP DC voltage over", BitClass::Fault},
    {22, "battery_open", "Battery open", BitClass::Warning},
    {23, "current_sensor_fail", "Current sensor fail", BitClass::Fault},
    {24, "battery_short", "Battery short", BitClass::Fault, Carried::PipClass},
    {25, "power_limit", "Power limit", BitClass::Warning, Carried::PipClass},
    {26, "pv_voltage_high", "PV voltage high", BitClass::Warning, Carried::PipClass},
    {27, "mppt_overload_fault", "MPPT overload fault", BitClass::Fault, Carried::PipClass},
    {28, "mppt_overload_warning", "MPPT overload warning", BitClass::Warning, Carried::PipClass},
    {29, "battery_too_low_to_charge", "Battery too low to charge", BitClass::Warning,
     Carried::PipClass},
    {30, "dc_dc_over_current", "DC/DC over current", BitClass::Fault, Carried::PipClass},
    {31, "battery_weak", "Battery weak", BitClass::Warning, Carried::LargerUnits},
    {kFaultCodeBit, "fault_code", "Fault code", BitClass::FaultCode, Carried::LargerUnits},
    {35, "battery_equalization", "Battery equalization", BitClass::Warning, Carried::LargerUnits},
};

struct FaultCodeWords {
    const char* code;
    const char* words;
};

// Matched by exact two-character text; a code not listed still becomes an active fault, named by
// its digits alone.
constexpr FaultCodeWords kFaultCodes[] = {
    {"01", "fan locked while the inverter is off"},
    {"02", "over temperature"},
    {"03", "battery voltage too high"},
    {"04", "battery voltage too low"},
    {"05", "output short"},
    {"06", "output voltage too high"},
    {"07", "overload time-out"},
    {"08", "bus voltage too high"},
    {"09", "bus soft start failed"},
    {"10", "PV over current"},
    {"11", "PV over voltage"},
    {"12", "DC/DC over current"},
    {"13", "battery discharge over current"},
    {"51", "over current"},
    {"52", "bus voltage too low"},
    {"53", "inverter soft start failed"},
    {"55", "DC voltage on the AC output"},
    {"57", "current sensor failed"},
    {"58", "output voltage too low"},
    {"60", "power feedback protection"},
    {"71", "firmware versions inconsistent"},
    {"72", "current sharing fault"},
    {"80", "CAN fault"},
    {"81", "host loss"},
    {"82", "synchronisation loss"},
    {"83", "battery voltage detected different"},
    {"84", "AC input voltage and frequency detected different"},
    {"85", "AC output current unbalance"},
    {"86", "AC output mode settings differ"},
};

// Only indexes 32 and 33 of a larger unit's word may hold any digit. "08" there passes, but an '8'
// at index 10 fails, because a bit must be '0' or '1'.
bool isFaultCodeDigit(bool largerUnits, size_t at) {
    return largerUnits && (at == kFaultCodeBit || at == kFaultCodeBit + 1);
}

// Characters past the tables are checked too, so a trailing '2' refuses the whole word.
bool isWarningWord(std::string_view text, bool largerUnits) {
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const bool fits =
            isFaultCodeDigit(largerUnits, at) ? (c >= '0' && c <= '9') : (c == '0' || c == '1');
        if (!fits) {
            return false;
        }
    }
    return true;
}

bool carries(const BitMeaning& meaning, bool largerUnits) {
    switch (meaning.carried) {
        case Carried::Always:
            return true;
        case Carried::PipClass:
            return !largerUnits;
        case Carried::LargerUnits:
            return largerUnits;
    }
    return false;
}

// The fault code and Fault bits are always faults. An F/W bit with inverterFault false reads as a
// Warning, which is the kind `reported` lists.
ProblemKind kindOf(BitClass bitClass, bool inverterFault) {
    const bool fault = bitClass == BitClass::Fault || bitClass == BitClass::FaultCode ||
                       (bitClass == BitClass::FaultWhileInverterFault && inverterFault);
    return fault ? ProblemKind::Fault : ProblemKind::Warning;
}

// "08" gives "Fault code 08: bus voltage too high"; "99" gives just "Fault code 99".
std::string faultCodeName(std::string_view code) {
    std::string name = "Fault code " + std::string(code);
    const auto known = std::find_if(std::begin(kFaultCodes), std::end(kFaultCodes),
                                    [code](const FaultCodeWords& f) { return f.code == code; });
    if (known != std::end(kFaultCodes)) {
        name += ": ";
        name += known->words;
    }
    return name;
}

// The problem a meaning stands for now, if it is set.
std::optional<InverterProblem> activeProblem(const BitMeaning& meaning, std::string_view text) {
    // Reads the live a1, so active F/W bits take their kind from this word.
    const bool inverterFault = text[kInverterFaultBit] == '1';
    const auto at = static_cast<size_t>(meaning.bit);
    if (meaning.bitClass == BitClass::FaultCode) {
        // Both digits are known to be '0'-'9' after isWarningWord, so any pair but "00" is a
        // fault.
        const std::string_view code = text.substr(at, 2);
        if (code == "00") {
            return std::nullopt;
        }
        return InverterProblem{meaning.bit, meaning.key, faultCodeName(code), ProblemKind::Fault};
    }
    if (text[at] != '1') {
        return std::nullopt;
    }
    return InverterProblem{meaning.bit, meaning.key, meaning.name,
                           kindOf(meaning.bitClass, inverterFault)};
}

}  // namespace

std::optional<WarningReport> decodeWarnings(std::string_view text) {
    // Worked out before the character check, because that check must know whether indexes 32-33
    // are digits or bits.
    const bool largerUnits = text.size() >= kLargerUnitsWord;
    if (text.size() < kShortestWord || !isWarningWord(text, largerUnits)) {
        return std::nullopt;
    }
    WarningReport report;
    // The whole length, counting characters past the table that have no meaning.
    report.bitCount = static_cast<int>(text.size());
    for (const BitMeaning& meaning : kBits) {
        if (!carries(meaning, largerUnits)) {
            continue;
        }
        // Listed whether set or not, so `reported` depends only on the length class, not on the
        // word's bits.
        report.reported.push_back(
            {meaning.bit, meaning.key, meaning.name, kindOf(meaning.bitClass, false)});
        if (auto problem = activeProblem(meaning, text)) {
            report.active.push_back(std::move(*problem));
        }
    }
    return report;
}

}  // namespace brevanto
