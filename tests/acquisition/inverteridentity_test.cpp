/*
 * Checks the decoders that turn reply texts into the unit's identity and counters: firmware, model
 * and protocol id, the three values of a QPIGS2 reply, and the energy counters. Each test feeds
 * texts to one decoder and compares the optional result, where nullopt means the decoder rejected
 * the text.
 */
#include "acquisition/inverteridentity.h"

#include <gtest/gtest.h>

#include "support/fixtures.h"

namespace brevanto {
namespace {

using Text = std::optional<std::string>;

// Each case pairs a decoder with its input. Firmware needs a VERFW or VERFW2 prefix and printable
// text after the colon. A model loses its surrounding blanks and is rejected when blank, empty or
// holding a high byte. A protocol id is PI and two digits, with no leading blank.
TEST(InverterIdentity, TextsOfTheUnit) {
    const struct {
        std::optional<std::string> (*decode)(std::string_view);
        std::string text;
        Text expected;
    } cases[] = {
        {decodeFirmware, "VERFW:00040.09", "00040.09"},
        {decodeFirmware, "VERFW2:00001.23", "00001.23"},
        {decodeFirmware, "VERFW:", std::nullopt},
        {decodeFirmware, "VERFW:0004\x01", std::nullopt},
        {decodeFirmware, "00040.09", std::nullopt},
        {decodeModel, "VMII-4000", "VMII-4000"},
        {decodeModel, " MKS 5K  ", "MKS 5K"},
        {decodeModel, "   ", std::nullopt},
        {decodeModel, "", std::nullopt},
        {decodeModel, "MKS\x80", std::nullopt},
        {decodeProtocolId, "PI30", "PI30"},
        {decodeProtocolId, "PI34", "PI34"},
        {decodeProtocolId, "PI", std::nullopt},
        {decodeProtocolId, "PI3O", std::nullopt},
        {decodeProtocolId, "NAK", std::nullopt},
        {decodeProtocolId, " PI30", std::nullopt},
    };
    for (const auto& c : cases) {
        // Every case shares this one check, so the input text is streamed to show which case
        // failed.
        EXPECT_EQ(c.decode(c.text), c.expected) << c.text;
    }
}

TEST(InverterIdentity, TheCapturedSecondPvStrings) {
    std::vector<SecondPvString> decoded;
    for (const auto& captured : testing::capturedReplies()) {
        if (captured.command == "QPIGS2") {
            // Drops each frame's first byte and last three, so the decoder sees only the text
            // between them.
            const std::string text(captured.bytes.begin() + 1, captured.bytes.end() - 3);
            // A failed decode becomes {-1, -1, -1}, so it shows up as a wrong element instead of a
            // shorter vector.
            decoded.push_back(decodeSecondPvString(text).value_or(SecondPvString{-1, -1, -1}));
        }
    }
    EXPECT_EQ(decoded, (std::vector<SecondPvString>{
                           {1.0, 202.0, 205.0}, {1.0, 201.7, 205.0}, {3.0, 273.2, 825.0}}));
}

// Only the first three of the twelve fields are expected back. Fewer fields, a letter O inside a
// number or a doubled blank reject the whole text.
TEST(InverterIdentity, SecondPvStringVariants) {
    const struct {
        const char* text;
        std::optional<SecondPvString> expected;
    } cases[] = {
        {"01.0 202.0 00205 02.5 180.0 00450 00.0 000.0 00000 00.0 000.0 00000",
         SecondPvString{1.0, 202.0, 205.0}},
        {"01.0 202.0", std::nullopt},
        {"01.0 2O2.0 00205", std::nullopt},
        {"01.0 202.0 002O5", std::nullopt},
        {"01.0  202.0 00205", std::nullopt},
        {"NAK", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeSecondPvString(c.text), c.expected) << c.text;
    }
}

// A counter is digits only: eight nines still decode, while a point, a blank or no digits at all
// give nullopt.
TEST(InverterIdentity, EnergyCounters) {
    const struct {
        const char* text;
        std::optional<double> wattHours;
    } cases[] = {
        {"00012345", 12345.0},   {"00000000", 0.0},     {"99999999", 99999999.0},
        {"", std::nullopt},      {"NAK", std::nullopt}, {"123.4", std::nullopt},
        {"12 34", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decodeCounterWh(c.text), c.wattHours) << c.text;
    }
}

}  // namespace
}  // namespace brevanto
