// decodeFlags, declared in invertersettings.h beside the ratings.
#include <algorithm>
#include <array>

#include "acquisition/invertersettings.h"

namespace brevanto {
namespace {

// One flag the program names: the letter the unit sends, the key the setting is stored under, and
// the label people read.
struct FlagName {
    char letter;
    const char* key;
    const char* label;
};

// Letters that are not in this table still decode; flagAs and flagKey then build the key and the
// label from the letter itself.
constexpr FlagName kFlagNames[] = {
    {'a', "flag_buzzer", "Buzzer"},
    {'b', "flag_overload_bypass", "Overload bypass"},
    {'j', "flag_power_saving", "Power saving"},
    {'k', "flag_return_to_default_page", "Return to the default display page"},
    {'u', "flag_restart_after_overload", "Restart after overload"},
    {'v', "flag_restart_after_over_temperature", "Restart after over temperature"},
    {'x', "flag_backlight", "Backlight"},
    {'y', "flag_alarm_on_primary_source_loss", "Alarm when the primary source is interrupted"},
    {'z', "flag_record_fault_codes", "Record fault codes"},
};

constexpr char kEnabledMark = 'E';
constexpr char kDisabledMark = 'D';

const FlagName* namedFlag(char letter) {
    const auto named = std::find_if(std::begin(kFlagNames), std::end(kFlagNames),
                                    [letter](const FlagName& f) { return f.letter == letter; });
    return named != std::end(kFlagNames) ? named : nullptr;
}

}  // namespace

// Builds one Flags-group setting with raw "E" or "D", a value of "Enabled" or "Disabled", and no
// number or unit. Example: ('q', true) gives key "flag_q", label "Flag q" and raw "E".
InverterSetting flagAs(char letter, bool enabled) {
    const FlagName* named = namedFlag(letter);
    const bool known = named != nullptr;
    return {flagKey(letter),
            known ? named->label : std::string("Flag ") + letter,
            SettingGroup::Flags,
            std::string(1, enabled ? kEnabledMark : kDisabledMark),
            enabled ? "Enabled" : "Disabled",
            std::nullopt,
            ""};
}

std::string flagKey(char letter) {
    const FlagName* named = namedFlag(letter);
    return named != nullptr ? named->key : std::string("flag_") + letter;
}

// The word is "E", then the enabled letters, then "D", then the disabled ones: "EabDjk" gives a
// and b enabled and j and k disabled. disabledAt is the first 'D'.
std::vector<InverterSetting> decodeFlags(std::string_view text) {
    const size_t disabledAt = text.find(kDisabledMark);
    if (text.empty() || text.front() != kEnabledMark || disabledAt == std::string_view::npos) {
        return {};
    }
    enum class State { Absent, Enabled, Disabled };
    std::array<State, 26> states{};
    for (size_t at = 1; at < text.size(); ++at) {
        // Only the first 'D' is skipped; a second one is not lowercase and so rejects the word
        // below.
        if (at == disabledAt) {
            continue;
        }
        const char letter = text[at];
        // A digit, a blank or an uppercase letter anywhere rejects the whole word, not only that
        // position.
        if (letter < 'a' || letter > 'z') {
            return {};
        }
        State& state = states[static_cast<size_t>(letter - 'a')];
        if (state != State::Absent) {
            return {};  // a letter both ways, or twice: no flag word
        }
        state = at < disabledAt ? State::Enabled : State::Disabled;
    }
    // The output is alphabetical, not in the order the unit sent, and holds only the letters the
    // word named.
    std::vector<InverterSetting> flags;
    for (size_t n = 0; n < states.size(); ++n) {
        if (states[n] != State::Absent) {
            flags.push_back(flagAs(static_cast<char>('a' + n), states[n] == State::Enabled));
        }
    }
    return flags;
}

}  // namespace brevanto
