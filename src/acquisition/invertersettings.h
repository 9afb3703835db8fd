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

}  // namespace brevanto
