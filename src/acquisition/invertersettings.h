// The unit's ratings and settings (the reply to "QPIRI") and its flags
// ("QFLAG"), each field with its words for people beside the unit's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevanto {

enum class SettingGroup { Ratings, Battery, Priorities, Flags };

struct InverterSetting {
    std::string key;    // "output_source_priority", "battery_under_voltage", "flag_buzzer"
    std::string label;  // "Output source priority", "Buzzer"
    SettingGroup group = SettingGroup::Ratings;
    std::string raw;    // the unit's own text of the field: "2", "48.0"; "E"/"D" for a flag
    std::string value;  // what it means, for people: "SBU", "48.0 V", "Enabled"
    std::optional<double> number;  // for numeric fields
    std::string unit;              // "V", "A", "Hz", "VA", "W", or empty
    bool operator==(const InverterSetting&) const = default;
};

// The fields that are there (25 on the PIP 4048MS class, 27-28 on larger
// units, never past the end); empty when the text is no QPIRI reply (fewer
// than 20 fields, or non-numeric where a number belongs). Fields past the
// 25th differ between models: each is kept as "Field N" with its text.
std::vector<InverterSetting> decodeRatings(std::string_view text);

// "EzDabjkuvxy" -> one setting a letter, in the alphabet's order (known
// letters named, unknown ones "Flag q"); empty if not "E" + letters + "D" +
// letters, or a letter comes twice.
std::vector<InverterSetting> decodeFlags(std::string_view text);
// The key of a flag's setting: 'a' -> "flag_buzzer", an unknown 'q' -> "flag_q".
std::string flagKey(char letter);

// A documented ratings field as it would read with this text: "2" for
// "output_source_priority" is SBU, "00.0" for the re-discharge voltage
// "Battery full". Nothing for a key past the documented fields or a text
// that is no number.
std::optional<InverterSetting> ratingAs(std::string_view key, std::string_view raw);
// A flag's setting as QFLAG would show it.
InverterSetting flagAs(char letter, bool enabled);

// The codes a coded ratings field takes, with their words, in code order;
// empty for a field that is a number.
struct CodeChoice {
    int code = 0;
    std::string words;
};
std::vector<CodeChoice> ratingCodeChoices(std::string_view key);

// A list of currents the unit offers (the replies to "QMCHGCR" and
// "QMUCHGCR"): "010 020 030" -> {10, 20, 30}, in the unit's order; empty
// when the text is no such list.
std::vector<int> decodeCurrentList(std::string_view text);

}  // namespace brevanto
