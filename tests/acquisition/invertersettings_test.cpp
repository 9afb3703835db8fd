/*
 * Checks decodeRatings on QPIRI texts and decodeFlags on QFLAG texts. Most inputs are captured
 * replies looked up by the start of their description. Each decoded InverterSetting carries a key,
 * label, group, raw text, value words, an optional number and a unit. One parameterized suite
 * compares single fields one by one. Further tests cut, spoil or extend the texts to see which
 * fields are kept and when the whole reply yields nothing.
 */
#include "acquisition/invertersettings.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace brevanto {
namespace {

using Settings = std::vector<InverterSetting>;
using G = SettingGroup;

// The text of the captured reply described as `description`.
std::string capturedText(std::string_view description) {
    // Matches on a prefix, so a short constant such as k55kW picks the first description that
    // begins with it. The frame's first byte and last three are cut away.
    for (const auto& captured : testing::capturedReplies()) {
        if (captured.description.starts_with(description)) {
            return std::string(captured.bytes.begin() + 1, captured.bytes.end() - 3);
        }
    }
    // A missing reply fails the test but still returns an empty text. The decoders then see "",
    // which the cases below treat as no settings.
    ADD_FAILURE() << "no captured reply described as " << description;
    return {};
}

// Returns the first setting with that key, or nullptr if there is none; the pointer points into
// `settings`, so it lives only as long as that vector.
const InverterSetting* find(const Settings& settings, std::string_view key) {
    for (const InverterSetting& s : settings) {
        if (s.key == key) {
            return &s;
        }
    }
    return nullptr;
}

// One expected setting together with the reply that should contain it.
struct FieldCase {
    const char* reply;  // the captured reply's description
    InverterSetting setting;
};

// Gives each parameter a readable name in failure output instead of a byte dump.
void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.setting.key << " of " << c.reply;
}

class RatingFieldTest : public ::testing::TestWithParam<FieldCase> {};

// The assertion stops the test before a null pointer could be dereferenced.
TEST_P(RatingFieldTest, ReadsTheFieldOfACapturedReply) {
    const Settings settings = decodeRatings(capturedText(GetParam().reply));
    const InverterSetting* setting = find(settings, GetParam().setting.key);
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(*setting, GetParam().setting);
}

// These are description prefixes, not whole descriptions; they are matched by capturedText.
constexpr const char* k55kW = "QPIRI, 25 fields, a 5.5 kW";
constexpr const char* k8kW = "QPIRI, 28 fields";
constexpr const char* k220V = "QPIRI, 25 fields, a 6 kW unit at 220 V";
constexpr const char* kFull = "QPIRI, 25 fields, battery re-discharge voltage 00.0";

// The cases show how raw text becomes value words. "02" reads "2 A" with the number 2 and unit A.
// Coded fields such as battery type get words, no number and no unit. A re-discharge voltage of
// "00.0" reads "Battery full" but still carries 0.0 V. The name joins index and key, because keys
// repeat across replies.
INSTANTIATE_TEST_SUITE_P(
    Captured, RatingFieldTest,
    ::testing::Values(
        FieldCase{k55kW,
                  {"grid_rating_voltage", "Grid rating voltage", G::Ratings, "230.0", "230.0 V",
                   230.0, "V"}},
        FieldCase{k55kW,
                  {"ac_output_rating_apparent_power", "AC output rating apparent power", G::Ratings,
                   "5500", "5500 VA", 5500.0, "VA"}},
        FieldCase{k55kW,
                  {"battery_under_voltage", "Battery under voltage", G::Battery, "48.0", "48.0 V",
                   48.0, "V"}},
        FieldCase{k55kW,
                  {"max_ac_charging_current", "Maximum AC charging current", G::Battery, "02",
                   "2 A", 2.0, "A"}},
        FieldCase{k55kW,
                  {"battery_type", "Battery type", G::Battery, "2", "User", std::nullopt, ""}},
        FieldCase{k55kW,
                  {"output_source_priority", "Output source priority", G::Priorities, "2", "SBU",
                   std::nullopt, ""}},
        FieldCase{k55kW,
                  {"charger_source_priority", "Charger source priority", G::Priorities, "3",
                   "Only solar", std::nullopt, ""}},
        FieldCase{k55kW,
                  {"machine_type", "Machine type", G::Ratings, "01", "Off grid", std::nullopt, ""}},
        FieldCase{k55kW,
                  {"topology", "Topology", G::Ratings, "0", "Transformerless", std::nullopt, ""}},
        FieldCase{k55kW,
                  {"output_mode", "Output mode", G::Ratings, "0", "Single", std::nullopt, ""}},
        FieldCase{k55kW,
                  {"battery_redischarge_voltage", "Battery re-discharge voltage", G::Battery,
                   "53.0", "53.0 V", 53.0, "V"}},
        FieldCase{k55kW, {"pv_power_balance", "PV power balance", G::Ratings, "1", "1", 1.0, ""}},
        FieldCase{k220V,
                  {"battery_type", "Battery type", G::Battery, "3", "Lithium", std::nullopt, ""}},
        FieldCase{k220V,
                  {"input_voltage_range", "Input voltage range", G::Ratings, "1", "UPS",
                   std::nullopt, ""}},
        FieldCase{k220V,
                  {"output_source_priority", "Output source priority", G::Priorities, "0",
                   "Utility first", std::nullopt, ""}},
        FieldCase{k220V,
                  {"charger_source_priority", "Charger source priority", G::Priorities, "2",
                   "Solar and utility", std::nullopt, ""}},
        FieldCase{kFull,
                  {"battery_redischarge_voltage", "Battery re-discharge voltage", G::Battery,
                   "00.0", "Battery full", 0.0, "V"}},
        FieldCase{k8kW,
                  {"max_charging_current", "Maximum charging current", G::Battery, "040", "40 A",
                   40.0, "A"}},
        FieldCase{
            k8kW,
            {"parallel_max_number", "Parallel maximum number", G::Ratings, "9", "9", 9.0, ""}},
        // past the 25th, each model has its own fields
        FieldCase{k8kW, {"field_26", "Field 26", G::Ratings, "480", "480", 480.0, ""}},
        FieldCase{k8kW, {"field_28", "Field 28", G::Ratings, "140", "140", 140.0, ""}}),
    [](const auto& info) { return std::to_string(info.index) + "_" + info.param.setting.key; });

// Returns the text up to, but not including, the blank after field `count`. Each search after the
// first starts one past the previous blank. For "a b c" and count 2, the first search finds the
// blank at 1 and the second the blank at 3, giving "a b".
std::string firstFields(const std::string& text, size_t count) {
    size_t end = 0;
    for (size_t n = 0; n < count; ++n) {
        end = text.find(' ', end + (n == 0 ? 0 : 1));
    }
    return text.substr(0, end);
}

// The fields that are there, and no reply at all below twenty or with a
// field that is no number.
TEST(InverterRatings, TakesTheFieldsThatAreThere) {
    // A 25-field and a 28-field capture give the baselines for the cases below.
    const std::string full = capturedText(k55kW);
    const std::string larger = capturedText(k8kW);
    const struct {
        std::string text;
        size_t settings;
    } cases[] = {
        {full, 25},
        {larger, 28},
        {full + " ", 25},  // a blank at the end separates nothing
        {firstFields(full, 22), 22},
        {firstFields(full, 20), 20},
        {firstFields(full, 19), 0},
        {std::string(full).replace(full.find("5500"), 4, "55O0"), 0},
        {std::string(full).replace(full.find(" 48.0"), 1, "  "), 0},  // an empty field
        {"NAK", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        const Settings settings = decodeRatings(c.text);
        EXPECT_EQ(settings.size(), c.settings) << c.text;
        for (const InverterSetting& s : settings) {
            // No decoded setting may have an empty raw text.
            EXPECT_FALSE(s.raw.empty()) << s.key;
        }
    }
    // Cutting after 22 fields ends the list at output_mode, so the fields are kept in reply order.
    // Past the 28th field, a model's own field keeps its raw text as value, with no number.
    EXPECT_EQ(decodeRatings(firstFields(full, 22)).back().key, "output_mode");
    // A model's own field need not be a number.
    EXPECT_EQ(decodeRatings(larger + " x1").back(),
              (InverterSetting{"field_29", "Field 29", G::Ratings, "x1", "x1", std::nullopt, ""}));
}

// The edits give battery type 7, machine type 11 and output mode 5, none of which has words. The
// replacement " 11 0 5 " is the same length as " 01 0 0 ", so the field count is kept.
TEST(InverterRatings, CodesWithoutWordsReadAsTheirCode) {
    std::string text = capturedText(k55kW);  // battery type 2, machine type 01, output mode 0
    text.replace(text.find(" 2 02 100 "), 3, " 7 ");
    text.replace(text.find(" 01 0 0 "), 8, " 11 0 5 ");
    const Settings settings = decodeRatings(text);
    // The edited text must still decode as a whole reply before single fields are looked up.
    ASSERT_EQ(settings.size(), 25u);
    EXPECT_EQ(find(settings, "battery_type")->value, "Type 7");
    EXPECT_EQ(find(settings, "machine_type")->value, "Code 11");
    EXPECT_EQ(find(settings, "output_mode")->value, "Code 5");
}

// A flag's raw text is the side its letter sits on, E or D, and it never carries a number or a
// unit.
InverterSetting flag(const char* key, const char* label, bool enabled) {
    return {key,          label, G::Flags, enabled ? "E" : "D", enabled ? "Enabled" : "Disabled",
            std::nullopt, ""};
}

// The nine letters z, a, b, j, k, u, v, x and y become settings in alphabetical order. So a, the
// buzzer, which is disabled, comes first, and z, recording fault codes, which is enabled, comes
// last.
TEST(InverterFlags, OneSettingALetterInTheAlphabetsOrder) {
    const Settings settings = decodeFlags(capturedText("QFLAG: enabled letters"));  // EzDabjkuvxy
    ASSERT_EQ(settings.size(), 9u);
    EXPECT_EQ(settings.front(), flag("flag_buzzer", "Buzzer", false));
    EXPECT_EQ(settings.back(), flag("flag_record_fault_codes", "Record fault codes", true));

    // A letter without a name still counts, by its letter.
    const Settings larger = decodeFlags(capturedText("QFLAG with a lower-case letter"));
    // The letter d has no name, so it becomes flag_d, labelled Flag d.
    ASSERT_EQ(larger.size(), 10u);
    EXPECT_EQ(larger.at(0), flag("flag_buzzer", "Buzzer", true));
    EXPECT_EQ(larger.at(2), flag("flag_d", "Flag d", false));
    EXPECT_EQ(decodeFlags(capturedText("QFLAG of an 8 kW unit")).size(), 9u);
}

// E must come first and D must follow it, with at least one lower-case letter on either side; an
// empty side is allowed. A letter on both sides, a capital other than E or D, or a digit gives no
// settings at all.
TEST(InverterFlags, OnlyEnabledThenDisabledLetters) {
    const struct {
        const char* text;
        size_t settings;
    } cases[] = {
        {"EaD", 1},   {"EDa", 1}, {"ED", 0}, {"", 0}, {"abc", 0}, {"Dab", 0},  // E comes first
        {"Eab", 0},                                                            // no D
        {"EaDa", 0},                                                           // both ways
        {"EaDbB", 0},                                                          // not a flag letter
        {"Ea1Db", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeFlags(c.text).size(), c.settings) << c.text;
    }
}

}  // namespace
}  // namespace brevanto
