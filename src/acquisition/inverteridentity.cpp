/*
 * Turns the unit's replies about itself into values: firmware text after its prefix, the model
 * name, the protocol id, the second PV string's first three numbers, and an energy counter's
 * digits as Wh. Each decoder returns nothing for text it does not accept. The helpers trim spaces
 * and reject any text that holds a byte outside printable ASCII.
 */
#include "acquisition/inverteridentity.h"

#include <algorithm>

#include "acquisition/replytext.h"
#include "link/inquiry.h"

namespace brevanto {
namespace {

// Space through tilde only; a byte above 0x7E, which is negative where char is signed, fails too.
bool isPrintable(char c) {
    return c >= 0x20 && c <= 0x7E;
}

// Trims spaces only, not tabs; text that is all spaces gives an empty view.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    // Example: "  A1 " gives first 2 and last 3, so the length is 3 - 2 + 1 = 2 and the result is
    // "A1".
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A text people will read: nothing when empty or holding a byte no one could.
std::optional<std::string> readableText(std::string_view text) {
    const std::string_view kept = trimmed(text);
    // One unreadable byte rejects the whole text; nothing is stripped from it.
    if (kept.empty() || !std::all_of(kept.begin(), kept.end(), isPrintable)) {
        return std::nullopt;
    }
    return std::string(kept);
}

}  // namespace

std::optional<std::string> decodeFirmware(std::string_view text) {
    // "VERFW2:" never starts with "VERFW:", because the '2' stands where the ':' would be, so each
    // reply matches only its own prefix.
    for (const std::string_view prefix : {"VERFW:", "VERFW2:"}) {
        if (text.starts_with(prefix)) {
            return readableText(text.substr(prefix.size()));
        }
    }
    return std::nullopt;
}

std::optional<std::string> decodeModel(std::string_view text) {
    return readableText(text);
}

// One rule with the connect's check of the protocol.
std::optional<std::string> decodeProtocolId(std::string_view text) {
    return protocolIdIn(text);
}

std::optional<SecondPvString> decodeSecondPvString(std::string_view text) {
    const std::vector<std::string_view> fields = blankSeparatedFields(text);
    // Fields past the third are ignored, so the longer reply passes too.
    if (fields.size() < 3) {
        return std::nullopt;
    }
    const auto current = plainNumber(fields[0]);
    const auto voltage = plainNumber(fields[1]);
    const auto power = plainNumber(fields[2]);
    if (!current || !voltage || !power) {
        return std::nullopt;
    }
    return SecondPvString{*current, *voltage, *power};
}

std::optional<double> decodeCounterWh(std::string_view text) {
    // Digits only: a sign, a point or a blank rejects the counter before plainNumber sees it.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return plainNumber(text);
}

}  // namespace brevanto
