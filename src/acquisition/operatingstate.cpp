/*
 * Turns the QMOD letter and the charge flags into words. startStatus resets mode and source to
 * kUnknown and sets the battery state from the flags. applyModeLetter then names the mode and
 * records a line/battery switch against the mode of the previous call. It fills the energy source
 * only while startStatus has left it kUnknown, so it relies on startStatus having run first.
 * PrevInverterMode carries across calls, and ModeSwitch is never cleared here.
 */
#include "acquisition/operatingstate.h"

namespace brevanto {
namespace {

struct ModeWords {
    char letter;
    const char* words;
};

constexpr ModeWords kModes[] = {
    {'L', kLineMode}, {'B', kBatteryMode},   {'P', "Power ON"}, {'S', "Stand By"},
    {'F', "Fault"},   {'H', "Power Saving"}, {'D', "Shutdown"}, {'C', "Charging, output off"},
    {'E', "Eco"},     {'Y', "Bypass"},
};

const ModeWords* findMode(char letter) {
    for (const ModeWords& mode : kModes) {
        if (mode.letter == letter) {
            return &mode;
        }
    }
    return nullptr;
}

// Combinations not listed, such as {0, 1, 0}, read "Not used".
std::string batteryStateFrom(const ChargeFlags& flags) {
    if (flags == ChargeFlags{0, 0, 0}) {
        return "Stand-by";
    }
    if (flags == ChargeFlags{1, 1, 0}) {
        return "Solar charge";
    }
    if (flags == ChargeFlags{1, 0, 1}) {
        return "Line charge";
    }
    if (flags == ChargeFlags{1, 1, 1}) {
        return "Line-solar charge";
    }
    return "Not used";
}

}  // namespace

std::string modeName(char letter) {
    if (const ModeWords* mode = findMode(letter)) {
        return mode->words;
    }
    return std::string(kUnknown) + " (" + shownModeLetter(letter) + ")";
}

bool isKnownModeLetter(char letter) {
    return findMode(letter) != nullptr;
}

// The page and the journal take UTF-8, so a byte that is no printable
// letter goes as its code.
std::string shownModeLetter(char letter) {
    // The space is excluded and goes as "0x20". For byte 0x8A, 0x8A >> 4 is 8 and 0x8A & 0x0F is
    // 10, which gives "0x8A".
    if (letter > ' ' && letter <= '~') {
        return std::string(1, letter);
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(letter);
    return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0x0F];
}

void startStatus(OperatingState& state, const ChargeFlags& flags, double dischargeA) {
    state.InverterMode = kUnknown;
    state.EnergySource = kUnknown;
    state.BatteryState = batteryStateFrom(flags);
    // A discharge current overrides only a battery that is not charging.
    if ((state.BatteryState == "Not used" || state.BatteryState == "Stand-by") && dischargeA > 0) {
        state.BatteryState = "Discharging";
        state.EnergySource = "Source:Battery(1)";
    }
}

void applyModeLetter(OperatingState& state, char letter, double pvA, double chargeA) {
    state.InverterMode = modeName(letter);
    // Only a direct L to B or B to L change sets a switch; B, then F, then L sets none, because
    // "Fault" becomes the previous mode in between.
    if (state.InverterMode != state.PrevInverterMode) {
        if (state.PrevInverterMode == kLineMode && state.InverterMode == kBatteryMode) {
            state.ModeSwitch = 1;
        } else if (state.PrevInverterMode == kBatteryMode && state.InverterMode == kLineMode) {
            state.ModeSwitch = 2;
        }
    }
    state.PrevInverterMode = state.InverterMode;
    if (state.EnergySource != kUnknown) {
        return;
    }
    if (letter == 'B') {
        state.EnergySource = pvA > 0 ? "Source:Batt./Solar" : "Source:Battery";
    } else if (letter == 'L') {
        state.EnergySource = "Source:Line(1)";
    } else {
        // Every other letter, unknown ones included, lands here. pvA 10 with chargeA 4 leaves 6,
        // which reads "Source:Solar"; pvA 3 with chargeA 5 reads "Source:Line(2)".
        state.EnergySource = pvA - chargeA > 0 ? "Source:Solar" : "Source:Line(2)";
    }
}

}  // namespace brevanto
