/*
 * Decides from an Accept-Encoding field whether gzip may be sent. acceptsGzip splits the field at
 * commas and each element at its first semicolon into a coding and its parameters. elementAccepts
 * reads the q weight through weightAboveZero, and note folds each element's answer into one
 * verdict for gzip (or x-gzip) and one for "*". The gzip verdict wins; "*" counts only when gzip
 * is never named.
 */
#include "web/acceptencoding.h"

#include <optional>

namespace brevanto {
namespace {

// Strips spaces and tabs at both ends; a text of blanks alone gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Only ASCII A-Z is folded to lower case, so "GZIP" matches "gzip".
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// A qvalue is "0" or "1", optionally followed by a point and up to three
// digits ("1" only by zeros). True when it is above 0; nothing when it does
// not read.
std::optional<bool> weightAboveZero(std::string_view qvalue) {
    if (qvalue.empty() || (qvalue[0] != '0' && qvalue[0] != '1')) {
        return std::nullopt;
    }
    std::string_view decimals = qvalue.substr(1);
    if (!decimals.empty()) {
        // Counting the point, at most four characters may follow the first digit: "0.001" reads as
        // above 0, "0.0000" does not read, and "1." and "0." read as 1 and 0.
        if (decimals[0] != '.' || decimals.size() > 4) {
            return std::nullopt;
        }
        decimals.remove_prefix(1);
    }
    bool nonZeroDecimal = false;
    for (const char digit : decimals) {
        if (digit < '0' || digit > '9' || (qvalue[0] == '1' && digit != '0')) {
            return std::nullopt;
        }
        nonZeroDecimal = nonZeroDecimal || digit != '0';
    }
    return qvalue[0] == '1' || nonZeroDecimal;
}

// Whether one element of the list ("gzip;q=0.5") accepts its coding: the
// weight, when it has one, must be above 0.
std::optional<bool> elementAccepts(std::string_view parameters) {
    bool accepted = true;
    while (!parameters.empty()) {
        // The text starts at the ';' that ended the coding, so searching from 1 finds the next
        // parameter's ';'. When there is none, next - 1 wraps around and substr takes the rest.
        // For ";level=1;q=0" the first turn skips "level=1" and the second reads q=0 as refused;
        // the last q read decides.
        const auto next = parameters.find(';', 1);
        const std::string_view parameter = trimmed(parameters.substr(1, next - 1));
        parameters = next == std::string_view::npos ? std::string_view() : parameters.substr(next);
        const auto equals = parameter.find('=');
        if (equals == std::string_view::npos ||
            !sameLetters(trimmed(parameter.substr(0, equals)), "q")) {
            continue;
        }
        const std::optional<bool> weight = weightAboveZero(trimmed(parameter.substr(equals + 1)));
        if (!weight) {
            return std::nullopt;
        }
        accepted = *weight;
    }
    return accepted;
}

// A coding refused anywhere in the list stays refused.
void note(std::optional<bool>& verdict, std::optional<bool> accepts) {
    // A coding's first element starts from accepted, and an unreadable weight counts as a refusal:
    // "gzip, gzip;q=0" and "gzip;q=x" both end refused.
    verdict = verdict.value_or(true) && accepts.value_or(false);
}

}  // namespace

bool acceptsGzip(std::string_view field) {
    std::optional<bool> gzip;
    std::optional<bool> anyCoding;
    while (!field.empty()) {
        const auto comma = field.find(',');
        const std::string_view element = field.substr(0, comma);
        field = comma == std::string_view::npos ? std::string_view() : field.substr(comma + 1);
        const auto semicolon = element.find(';');
        const std::string_view coding = trimmed(element.substr(0, semicolon));
        const std::string_view parameters =
            semicolon == std::string_view::npos ? std::string_view() : element.substr(semicolon);
        if (sameLetters(coding, "gzip") || sameLetters(coding, "x-gzip")) {
            note(gzip, elementAccepts(parameters));
        } else if (coding == "*") {
            note(anyCoding, elementAccepts(parameters));
        }
    }
    // With "*;q=0.5, gzip;q=0" the refusal of gzip wins; an empty field names neither and gives
    // false.
    return gzip.value_or(anyCoding.value_or(false));
}

}  // namespace brevanto
