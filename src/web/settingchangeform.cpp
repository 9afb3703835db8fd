/*
 * Reads one posted key and value into a SettingChange. settingOfKey finds the setter by comparing
 * the key against every key that settingKeyOf and flagKey produce, and valueOf parses the value by
 * the setter's kind. On either failure the form carries no change, and an error quotes the
 * client's text through shown and states what the value takes.
 */
#include "web/settingchangeform.h"

#include <algorithm>

#include "acquisition/invertersettings.h"

namespace brevanto {
namespace {

// The longest text shown back to the client of what it sent.
constexpr std::size_t kLongestShown = 40;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> wholeNumber(std::string_view text, std::size_t mostDigits) {
    // Digits only, so signs, blanks and an empty text fail, and the three-digit limit keeps the
    // value at most 999, well inside an int. Leading zeros are taken: "07" reads as 7.
    if (text.empty() || text.size() > mostDigits ||
        !std::all_of(text.begin(), text.end(), isDigit)) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// "48", "48.5", "0": tenths of a volt.
std::optional<int> deciVolts(std::string_view text) {
    // "48.5" splits at index 2 into 48 and 5, giving 485, and "48" has no point and gives 480.
    // "48.", ".5" and "48.55" fail, since the whole part needs one or two digits and the tenths
    // exactly one.
    const std::size_t point = text.find('.');
    const auto whole = wholeNumber(text.substr(0, point), 2);
    if (!whole) {
        return std::nullopt;
    }
    if (point == std::string_view::npos) {
        return *whole * 10;
    }
    const auto tenths = wholeNumber(text.substr(point + 1), 1);
    return tenths ? std::optional(*whole * 10 + *tenths) : std::nullopt;
}

std::optional<int> valueOf(Setter setter, std::string_view text) {
    switch (setter) {
        case Setter::OutputPriority:
        case Setter::ChargerPriority:
            return wholeNumber(text, 2);
        case Setter::ChargingCurrent:
        case Setter::UtilityChargingCurrent:
            return wholeNumber(text, 3);
        case Setter::Flag:
            return text == "1" ? std::optional(1) : text == "0" ? std::optional(0) : std::nullopt;
        default:
            return deciVolts(text);
    }
}

const char* takes(Setter setter) {
    switch (setter) {
        case Setter::OutputPriority:
        case Setter::ChargerPriority:
            return "a priority's code, as 1";
        case Setter::ChargingCurrent:
        case Setter::UtilityChargingCurrent:
            return "a current in whole amperes, as 30";
        case Setter::Flag:
            return "1 to enable or 0 to disable";
        default:
            return "a voltage in volts with at most one decimal, as 51.2";
    }
}

// What the client sent, as the answer can show it: printable ASCII, cut short.
std::string shown(std::string_view text) {
    std::string out;
    for (const char c : text.substr(0, kLongestShown)) {
        out += c >= ' ' && c <= '~' ? c : '?';
    }
    return text.size() > kLongestShown ? out + "..." : out;
}

}  // namespace

std::optional<SettingChange> settingOfKey(std::string_view key) {
    for (int setter = 0; setter < kSetterCount; ++setter) {
        const SettingChange change{static_cast<Setter>(setter), 0, 0};
        // Flag is skipped here because its key depends on the letter, which the loop below tries
        // from a to z; the first key that matches wins.
        if (change.setter != Setter::Flag && settingKeyOf(change) == key) {
            return change;
        }
    }
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (flagKey(letter) == key) {
            return SettingChange{Setter::Flag, 0, letter};
        }
    }
    return std::nullopt;
}

SettingChangeForm readSettingChangeForm(std::string_view key, std::string_view value) {
    SettingChangeForm form;
    std::optional<SettingChange> change = settingOfKey(key);
    if (!change) {
        form.error = "There is no setting '" + shown(key) + "' to change.";
        return form;
    }
    const std::optional<int> number = valueOf(change->setter, value);
    if (!number) {
        // The key can go into the message unfiltered, because it has just matched a known setting
        // key.
        form.error = "The value '" + shown(value) + "' does not read for " + std::string(key) +
                     ": it takes " + takes(change->setter) + ".";
        return form;
    }
    change->value = *number;
    form.change = change;
    return form;
}

}  // namespace brevanto
