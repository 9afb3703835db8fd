/*
 * Turns the unit's ratings reply into named settings, and gives single ratings and code choices by
 * key. kFields lists, in reply order, each documented field's key, label and group, with either a
 * unit or a code table; documented chooses how a field reads, and fields past the table are kept
 * by position. A documented field that is not a plain number rejects the whole reply.
 * decodeCurrentList reads a blank-separated list of whole amperes.
 */
#include "acquisition/invertersettings.h"

#include <span>

#include "acquisition/replytext.h"

namespace brevanto {
namespace {

// Codes are compared as text, so "1" and "01" are different codes.
struct CodeWords {
    std::string_view code;
    std::string_view words;
};

constexpr CodeWords kBatteryTypes[] = {
    {"0", "AGM"}, {"1", "Flooded"}, {"2", "User"}, {"3", "Lithium"}};
constexpr CodeWords kInputRanges[] = {{"0", "Appliance"}, {"1", "UPS"}};
constexpr CodeWords kOutputPriorities[] = {
    {"0", "Utility first"}, {"1", "Solar first"}, {"2", "SBU"}};
constexpr CodeWords kChargerPriorities[] = {
    {"0", "Utility first"}, {"1", "Solar first"}, {"2", "Solar and utility"}, {"3", "Only solar"}};
// Two-digit codes: a unit that sends "1" as its machine type reads "Code 1".
constexpr CodeWords kMachineTypes[] = {{"00", "Grid tie"}, {"01", "Off grid"}, {"10", "Hybrid"}};
constexpr CodeWords kTopologies[] = {{"0", "Transformerless"}, {"1", "Transformer"}};
constexpr CodeWords kOutputModes[] = {
    {"0", "Single"}, {"1", "Parallel"}, {"2", "Phase 1"}, {"3", "Phase 2"}, {"4", "Phase 3"}};

// A field is a number in `unit`, or a code that `codes` gives words for.
struct RatingField {
    const char* key;
    const char* label;
    SettingGroup group;
    const char* unit = "";
    // Empty for number fields; documented checks it first, so a field with codes never reads as an
    // amount.
    std::span<const CodeWords> codes = {};
    // How an unknown code reads: "Code 7", or the battery's "Type 7".
    const char* unknownCode = "Code ";
    // What a number of zero stands for, where it is no amount.
    const char* zeroMeans = nullptr;
};

using G = SettingGroup;

// In the order the unit sends them.
const RatingField kFields[] = {
    {"grid_rating_voltage", "Grid rating voltage", G::Ratings, "V"},
    {"grid_rating_current", "Grid rating current", G::Ratings, "A"},
    {"ac_output_rating_voltage", "AC output rating voltage", G::Ratings, "V"},
    {"ac_output_rating_frequency", "AC output rating frequency", G::Ratings, "Hz"},
    {"ac_output_rating_current", "AC output rating current", G::Ratings, "A"},
    {"ac_output_rating_apparent_power", "AC output rating apparent power", G::Ratings, "VA"},
    {"ac_output_rating_active_power", "AC output rating active power", G::Ratings, "W"},
    {"battery_rating_voltage", "Battery rating voltage", G::Battery, "V"},
    {"battery_recharge_voltage", "Battery re-charge voltage", G::Battery, "V"},
    {"battery_under_voltage", "Battery under voltage", G::Battery, "V"},
    {"battery_bulk_charging_voltage", "Battery bulk charging voltage", G::Battery, "V"},
    {"battery_float_charging_voltage", "Battery float charging voltage", G::Battery, "V"},
    {"battery_type", "Battery type", G::Battery, "", kBatteryTypes, "Type "},
    {"max_ac_charging_current", "Maximum AC charging current", G::Battery, "A"},
    {"max_charging_current", "Maximum charging current", G::Battery, "A"},
    {"input_voltage_range", "Input voltage range", G::Ratings, "", kInputRanges},
    {"output_source_priority", "Output source priority", G::Priorities, "", kOutputPriorities},
    {"charger_source_priority", "Charger source priority", G::Priorities, "", kChargerPriorities},
    {"parallel_max_number", "Parallel maximum number", G::Ratings},
    {"machine_type", "Machine type", G::Ratings, "", kMachineTypes},
    {"topology", "Topology", G::Ratings, "", kTopologies},
    {"output_mode", "Output mode", G::Ratings, "", kOutputModes},
    {"battery_redischarge_voltage",
     "Battery re-discharge voltage",
     G::Battery,
     "V",
     {},
     "Code ",
     "Battery full"},
    {"pv_ok_condition", "PV OK condition for parallel", G::Ratings},
    {"pv_power_balance", "PV power balance", G::Ratings},
};

// Shorter replies are rejected; 20 to 25 fields decode only the documented ones present, and each
// field past 25 is kept as an extra.
constexpr size_t kFewestFields = 20;

// Matches the raw text exactly. Example: a battery_type of "7" is in no row and reads "Type 7".
std::string codeWords(const RatingField& field, std::string_view raw) {
    for (const CodeWords& known : field.codes) {
        if (known.code == raw) {
            return std::string(known.words);
        }
    }
    return field.unknownCode + std::string(raw);
}

InverterSetting numberSetting(std::string key, std::string label, SettingGroup group,
                              std::string_view raw, const char* unit) {
    // The number as plainNumberText writes it, followed by a blank and the unit where there is
    // one.
    std::string value = plainNumberText(raw);
    if (*unit != '\0') {
        value += ' ';
        value += unit;
    }
    return {std::move(key),   std::move(label), group, std::string(raw),
            std::move(value), plainNumber(raw), unit};
}

// A field of the 25 the protocol documents.
InverterSetting documented(const RatingField& field, std::string_view raw, double number) {
    // Code fields carry no number and no unit, even though the raw text parsed as a number.
    if (!field.codes.empty()) {
        return {field.key,    field.label, field.group, std::string(raw), codeWords(field, raw),
                std::nullopt, ""};
    }
    // Only battery_redischarge_voltage has a zeroMeans: a zero there reads "Battery full" but
    // keeps the number 0 and the unit V.
    if (field.zeroMeans != nullptr && number == 0) {
        return {field.key,       field.label, field.group, std::string(raw),
                field.zeroMeans, number,      field.unit};
    }
    return numberSetting(field.key, field.label, field.group, raw, field.unit);
}

// Past the 25th field each model has its own: kept by position, with its text.
InverterSetting extra(size_t position, std::string_view raw) {
    // Positions are 1-based, so the 26th field becomes "field_26".
    const std::string number = std::to_string(position);
    InverterSetting setting =
        numberSetting("field_" + number, "Field " + number, SettingGroup::Ratings, raw, "");
    // A field that is not a plain number keeps its raw text as the value and has no number; unlike
    // a documented field, it does not reject the reply.
    if (!setting.number) {
        setting.value = std::string(raw);
    }
    return setting;
}

const RatingField* fieldByKey(std::string_view key) {
    for (const RatingField& field : kFields) {
        if (field.key == key) {
            return &field;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<InverterSetting> ratingAs(std::string_view key, std::string_view raw) {
    const RatingField* field = fieldByKey(key);
    // Nothing for a key that is not in kFields or for raw text that is not a plain number, code
    // fields included.
    const std::optional<double> number = plainNumber(raw);
    if (field == nullptr || !number) {
        return std::nullopt;
    }
    return documented(*field, raw, *number);
}

std::vector<CodeChoice> ratingCodeChoices(std::string_view key) {
    std::vector<CodeChoice> choices;
    if (const RatingField* field = fieldByKey(key)) {
        for (const CodeWords& known : field->codes) {
            // Codes become ints, so machine type "01" and "10" give 1 and 10; their leading zero
            // is lost.
            choices.push_back({std::stoi(std::string(known.code)), std::string(known.words)});
        }
    }
    return choices;
}

std::vector<InverterSetting> decodeRatings(std::string_view text) {
    const std::vector<std::string_view> fields = blankSeparatedFields(text);
    if (fields.size() < kFewestFields) {
        return {};
    }
    std::vector<InverterSetting> settings;
    for (size_t at = 0; at < fields.size(); ++at) {
        if (at >= std::size(kFields)) {
            settings.push_back(extra(at + 1, fields[at]));
            continue;
        }
        const std::optional<double> number = plainNumber(fields[at]);
        // One bad documented field empties the whole result, not only that setting.
        if (!number) {
            return {};
        }
        settings.push_back(documented(kFields[at], fields[at], *number));
    }
    return settings;
}

}  // namespace brevanto

namespace brevanto {

// Whole amperes only: a current with a decimal point or out of the unit's
// three digits is not the list's.
std::vector<int> decodeCurrentList(std::string_view text) {
    std::vector<int> currents;
    for (const std::string_view field : blankSeparatedFields(text)) {
        const std::optional<double> number = plainNumber(field);
        // Any field that fails empties the whole list: "10 20.0" fails on the point, "1000" on its
        // fourth digit and "0" for not being positive.
        if (!number || field.find('.') != std::string_view::npos || field.size() > 3 ||
            *number <= 0) {
            return {};
        }
        // With no point and at most three digits, the number is whole, and the cast keeps it as it
        // is.
        currents.push_back(static_cast<int>(*number));
    }
    return currents;
}

}  // namespace brevanto
