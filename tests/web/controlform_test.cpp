// What a control page form may carry: the body read strictly, the setting
// and its value read into a SettingChange, the password compared whole, the
// clients the page is served to over plain HTTP, and the escape of
// whatever the page shows.
#include <gtest/gtest.h>

#include "platform/markupescape.h"
#include "web/constanttime.h"
#include "web/formfields.h"
#include "web/loopbackpeer.h"
#include "web/settingchangeform.h"

namespace brevanto {
namespace {

// A body parses only when every pair has a non-empty name, '=' and a value. A repeated name (even
// one spelled as %61 for a), an empty pair, a leading or trailing '&', a missing '=' or a
// malformed escape rejects the whole body. An empty body gives no fields. Names and values are
// both percent-decoded in either letter case, and '+' becomes a space.
TEST(FormFields, ABodyReadsOnlyWhenItIsExactlyAForm) {
    struct Case {
        const char* body;
        std::optional<FormFields> fields;
    };
    const Case cases[] = {
        {"", FormFields{}},
        {"a=1&b=2", FormFields{{"a", "1"}, {"b", "2"}}},
        {"password=s%75n+and+moon&x=", FormFields{{"password", "sun and moon"}, {"x", ""}}},
        {"p=%26%3D%2b%c3%a9", FormFields{{"p", "&=+\xc3\xa9"}}},
        {"a%5Fb=1", FormFields{{"a_b", "1"}}},
        {"a=1&a=2", std::nullopt},
        {"a=1&%61=2", std::nullopt},
        {"a=1&&b=2", std::nullopt},
        {"a=1&", std::nullopt},
        {"&a=1", std::nullopt},
        {"a", std::nullopt},
        {"=1", std::nullopt},
        {"a=%4", std::nullopt},
        {"a=%zz", std::nullopt},
        {"a=%", std::nullopt},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(readFormFields(test.body), test.fields) << test.body;
    }
}

// Priorities take plain decimal integers, leading zeros allowed, and refuse words, signs, 100 and
// empty text. Currents take integers with no decimals or spaces, and 1000 is refused. Voltages are
// read in tenths: 46.5 gives 465 and 46 gives 460. They need digits on both sides of a point, at
// most one decimal, and 460 is refused. flag_ keys take 0 or 1, the name after the prefix mapped
// to a letter, e.g. buzzer to 'a', and a single letter kept as itself.
TEST(SettingChangeForm, EachSettingTakesAValueOfItsOwnForm) {
    struct Case {
        const char* key;
        const char* value;
        std::optional<SettingChange> change;
    };
    const Case cases[] = {
        {"output_source_priority", "1", SettingChange{Setter::OutputPriority, 1, 0}},
        {"output_source_priority", "02", SettingChange{Setter::OutputPriority, 2, 0}},
        {"charger_source_priority", "3", SettingChange{Setter::ChargerPriority, 3, 0}},
        {"output_source_priority", "SBU", std::nullopt},
        {"output_source_priority", "-1", std::nullopt},
        {"output_source_priority", "100", std::nullopt},
        {"output_source_priority", "", std::nullopt},
        {"max_charging_current", "30", SettingChange{Setter::ChargingCurrent, 30, 0}},
        {"max_charging_current", "120", SettingChange{Setter::ChargingCurrent, 120, 0}},
        {"max_ac_charging_current", "2", SettingChange{Setter::UtilityChargingCurrent, 2, 0}},
        {"max_charging_current", "30.0", std::nullopt},
        {"max_charging_current", "1000", std::nullopt},
        {"max_charging_current", " 30", std::nullopt},
        {"battery_recharge_voltage", "46", SettingChange{Setter::BackToGridVoltage, 460, 0}},
        {"battery_recharge_voltage", "46.5", SettingChange{Setter::BackToGridVoltage, 465, 0}},
        {"battery_redischarge_voltage", "0", SettingChange{Setter::BackToBatteryVoltage, 0, 0}},
        {"battery_under_voltage", "42.0", SettingChange{Setter::CutOffVoltage, 420, 0}},
        {"battery_bulk_charging_voltage", "56.4", SettingChange{Setter::BulkVoltage, 564, 0}},
        {"battery_float_charging_voltage", "5.4", SettingChange{Setter::FloatVoltage, 54, 0}},
        {"battery_recharge_voltage", "46.25", std::nullopt},
        {"battery_recharge_voltage", "46.", std::nullopt},
        {"battery_recharge_voltage", ".5", std::nullopt},
        {"battery_recharge_voltage", "460", std::nullopt},
        {"battery_recharge_voltage", "46,5", std::nullopt},
        {"battery_recharge_voltage", "4e1", std::nullopt},
        {"flag_buzzer", "1", SettingChange{Setter::Flag, 1, 'a'}},
        {"flag_backlight", "0", SettingChange{Setter::Flag, 0, 'x'}},
        {"flag_q", "1", SettingChange{Setter::Flag, 1, 'q'}},
        {"flag_buzzer", "on", std::nullopt},
        {"flag_buzzer", "2", std::nullopt},
        {"flag_", "1", std::nullopt},
        {"battery_rating_voltage", "48", std::nullopt},
        {"PF", "", std::nullopt},
        {"", "1", std::nullopt},
    };
    for (const Case& test : cases) {
        const SettingChangeForm form = readSettingChangeForm(test.key, test.value);
        EXPECT_EQ(form.change, test.change) << test.key << "=" << test.value;
        // Each case also checks that an error text is set exactly when no change is read.
        EXPECT_EQ(form.error.empty(), test.change.has_value()) << form.error;
    }
}

// A refusal quotes the value and says what the setting takes. An unknown key past 40 characters is
// cut to its first 40 plus "...", dropping the CR LF, and a newline in the value shows as '?'
// while markup characters stay as they came.
TEST(SettingChangeForm, ARefusalSaysWhatCameAndWhatTheSettingTakes) {
    EXPECT_EQ(readSettingChangeForm("battery_recharge_voltage", "46.25").error,
              "The value '46.25' does not read for battery_recharge_voltage: it takes a voltage "
              "in volts with at most one decimal, as 51.2.");
    EXPECT_EQ(readSettingChangeForm("POP", "01").error, "There is no setting 'POP' to change.");
    EXPECT_EQ(readSettingChangeForm(std::string(60, 'k') + "\r\n", "1").error,
              "There is no setting '" + std::string(40, 'k') + "...' to change.");
    EXPECT_EQ(readSettingChangeForm("flag_buzzer", "<b>\n").error,
              "The value '<b>?' does not read for flag_buzzer: it takes 1 to enable or 0 to "
              "disable.");
}

// Equality needs equal lengths as well as equal bytes, so a prefix never matches and embedded NULs
// count as bytes.
TEST(ConstantTime, EqualOnlyWhenEveryByteAndTheLengthAgree) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"sun", "sun", true},
        {"sun", "Sun", false},
        {"sun", "sunrise", false},
        {"sunrise", "sun", false},
        {"sun", "", false},
        {std::string("s\0n", 3), std::string("s\0n\0", 4), false},
        {std::string(200, 'x'), std::string(200, 'x'), true},
        {std::string(200, 'x'), std::string(199, 'x') + "y", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(equalInConstantTime(test.a, test.b), test.equal) << test.a << " / " << test.b;
    }
}

// Only 127.x.x.x, ::1 and IPv4-mapped 127 addresses count. Neighbours of that block, other IPv6
// addresses, the unspecified ::, a host name, empty text and a trailing space all do not.
TEST(LoopbackPeer, OnlyThisMachinesOwnAddressesAreLoopback) {
    struct Case {
        const char* address;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.255.3.4", true},
        {"::1", true},
        {"::ffff:127.0.0.5", true},
        {"128.0.0.1", false},
        {"126.255.255.255", false},
        {"192.0.2.7", false},
        {"10.0.0.1", false},
        {"::2", false},
        {"fe80::1", false},
        {"::ffff:192.0.2.7", false},
        {"::", false},
        {"", false},
        {"localhost", false},
        {"127.0.0.1 ", false},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(isLoopbackPeer(test.address), test.loopback) << "'" << test.address << "'";
    }
}

TEST(HtmlEscape, MarkupStaysTextAndAttributesStayClosed) {
    EXPECT_EQ(markupEscaped(R"(<script>alert("x")</script> & 'q')"),
              "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;q&#39;");
    // Besides the markup characters, control bytes other than tab and newline are dropped, here
    // NUL and 0x01, while DEL and non-ASCII UTF-8 bytes pass through unchanged.
    EXPECT_EQ(markupEscaped(std::string("a\0b\x01\tc\nd\x7f", 9)), "ab\tc\nd\x7f");
    EXPECT_EQ(markupEscaped("48.0 V \xc3\xa9"), "48.0 V \xc3\xa9");
}

}  // namespace
}  // namespace brevanto
