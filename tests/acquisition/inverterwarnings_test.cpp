#include "acquisition/inverterwarnings.h"

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace brevanto {
namespace {

using Problems = std::vector<InverterProblem>;

// A word of `length` characters with the bits `set` and, from a32, `code`.
std::string word(size_t length, std::initializer_list<int> set, std::string_view code = "") {
    std::string text(length, '0');
    for (const int bit : set) {
        text.at(static_cast<size_t>(bit)) = '1';
    }
    text.replace(32, code.size(), code);
    return text;
}

bool reports(const WarningReport& report, int bit) {
    return std::any_of(report.reported.begin(), report.reported.end(),
                       [bit](const InverterProblem& p) { return p.bit == bit; });
}

TEST(InverterWarnings, TheCapturedWordSaysPvLoss) {
    for (const auto& captured : testing::capturedReplies()) {
        if (captured.command != "QPIWS") {
            continue;
        }
        const std::string text(captured.bytes.begin() + 1, captured.bytes.end() - 3);
        const auto report = decodeWarnings(text);
        ASSERT_TRUE(report) << captured.description;
        EXPECT_EQ(report->bitCount, 32);
        EXPECT_EQ(report->active, (Problems{{0, "pv_loss", "PV loss", ProblemKind::Warning}}));
    }
}

struct LengthCase {
    std::string text;
    bool isWord;
    int reportedCount;  // the PIP class's 29 meaningful bits, the larger units' 26
    bool largerTable;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.text.size() << " \"" << c.text << "\"";
}

class WarningLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(WarningLengthTest, GoesByTheActualLength) {
    const LengthCase& c = GetParam();
    const auto report = decodeWarnings(c.text);
    ASSERT_EQ(report.has_value(), c.isWord);
    if (!c.isWord) {
        return;
    }
    EXPECT_EQ(report->bitCount, static_cast<int>(c.text.size()));
    EXPECT_EQ(report->reported.size(), static_cast<size_t>(c.reportedCount));
    // a15 and a31 mean something on the larger units only, a24-a30 on the PIP class only
    EXPECT_EQ(reports(*report, 15), c.largerTable);
    EXPECT_EQ(reports(*report, 31), c.largerTable);
    EXPECT_EQ(reports(*report, 24), !c.largerTable);
    EXPECT_FALSE(reports(*report, 13));  // reserved everywhere
    EXPECT_FALSE(reports(*report, 34));
    EXPECT_TRUE(report->active.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, WarningLengthTest,
    ::testing::Values(LengthCase{std::string(31, '0'), false, 0, false},
                      LengthCase{std::string(32, '0'), true, 29, false},
                      LengthCase{std::string(33, '0'), true, 29, false},
                      LengthCase{std::string(35, '0'), true, 29, false},
                      LengthCase{std::string(36, '0'), true, 26, true},
                      LengthCase{std::string(40, '0'), true, 26, true},
                      // not a bit where a bit belongs
                      LengthCase{std::string(32, '0').replace(5, 1, "2"), false, 0, false},
                      LengthCase{std::string(33, '0').replace(32, 1, "2"), false, 0, false},
                      LengthCase{std::string(36, '0').replace(35, 1, " "), false, 0, true},
                      LengthCase{std::string(40, '0').replace(38, 1, "x"), false, 0, true},
                      // not a digit where a fault-code digit belongs
                      LengthCase{std::string(36, '0').replace(33, 1, "A"), false, 0, true},
                      LengthCase{"", false, 0, false}));

// F/W bits (a9 over temperature, a10 fan locked, a11 battery voltage high,
// a16 overload) are faults while a1 says the inverter is faulty.
TEST(InverterWarnings, AnFwBitIsAFaultOnlyWhileTheInverterFaultBitIsSet) {
    for (const size_t length : {32u, 36u}) {
        for (const bool inverterFault : {false, true}) {
            const auto report = decodeWarnings(inverterFault ? word(length, {1, 9, 10, 11, 16, 12})
                                                             : word(length, {9, 10, 11, 16, 12}));
            ASSERT_TRUE(report);
            const ProblemKind fw = inverterFault ? ProblemKind::Fault : ProblemKind::Warning;
            Problems expected{{9, "over_temperature", "Over temperature", fw},
                              {10, "fan_locked", "Fan locked", fw},
                              {11, "battery_voltage_high", "Battery voltage high", fw},
                              {12, "battery_low_alarm", "Battery low alarm", ProblemKind::Warning},
                              {16, "overload", "Overload", fw}};
            if (inverterFault) {
                expected.insert(expected.begin(),
                                {1, "inverter_fault", "Inverter fault", ProblemKind::Fault});
            }
            EXPECT_EQ(report->active, expected) << length << " " << inverterFault;
            // What a word can carry reads as it does with a1 off.
            for (const InverterProblem& p : report->reported) {
                if (p.bit == 9 || p.bit == 16) {
                    EXPECT_EQ(p.kind, ProblemKind::Warning);
                }
            }
        }
    }
}

TEST(InverterWarnings, TheLargerUnitsFaultCodeDigits) {
    const struct {
        const char* code;
        const char* name;  // nullptr: no fault
    } cases[] = {
        {"00", nullptr},
        {"08", "Fault code 08: bus voltage too high"},
        {"01", "Fault code 01: fan locked while the inverter is off"},
        {"86", "Fault code 86: AC output mode settings differ"},
        {"14", "Fault code 14"},  // a code the list does not have
    };
    for (const auto& c : cases) {
        const auto report = decodeWarnings(word(36, {31, 35}, c.code));
        ASSERT_TRUE(report) << c.code;
        Problems expected{{31, "battery_weak", "Battery weak", ProblemKind::Warning}};
        if (c.name != nullptr) {
            expected.push_back({32, "fault_code", c.name, ProblemKind::Fault});
        }
        expected.push_back(
            {35, "battery_equalization", "Battery equalization", ProblemKind::Warning});
        EXPECT_EQ(report->active, expected) << c.code;
        EXPECT_TRUE(
            std::count(report->reported.begin(), report->reported.end(),
                       InverterProblem{32, "fault_code", "Fault code", ProblemKind::Fault}));
    }
    // On the PIP class, a32 and on are no code, whatever they hold.
    EXPECT_FALSE(reports(*decodeWarnings(word(35, {}, "11")), 32));
}

// The keys become metric labels and MQTT object ids: the names in snake case.
TEST(InverterWarnings, KeysAreTheNamesInSnakeCase) {
    for (const size_t length : {32u, 36u}) {
        const auto report = decodeWarnings(std::string(length, '0'));
        ASSERT_TRUE(report);
        for (const InverterProblem& p : report->reported) {
            std::string snake;
            for (const char c : p.name) {
                if (std::isalnum(static_cast<unsigned char>(c))) {
                    snake += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                } else if (!snake.empty() && snake.back() != '_') {
                    snake += '_';
                }
            }
            EXPECT_EQ(p.key, snake) << p.bit;
        }
    }
}

}  // namespace
}  // namespace brevanto
