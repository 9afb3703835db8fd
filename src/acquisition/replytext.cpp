/*
 * Splits reply text into fields, and checks and reshows plain unsigned decimal numbers. The three
 * functions share no state.
 */
#include "acquisition/replytext.h"

#include <algorithm>
#include <charconv>

namespace brevanto {

std::vector<std::string_view> blankSeparatedFields(std::string_view text) {
    // Without this, "48.0 " would end in an empty field.
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t blank = text.find(' ', start);
        // At the last field blank is npos and substr clamps the length, so the rest of the text is
        // taken. An empty text gives one empty field.
        fields.push_back(text.substr(start, blank - start));
        if (blank == std::string_view::npos) {
            return fields;
        }
        start = blank + 1;
    }
}

std::optional<double> plainNumber(std::string_view text) {
    const bool digitsAndPoint = std::all_of(
        text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    const auto points = std::count(text.begin(), text.end(), '.');
    // Empty text has 0 points, equal to its size 0, and "." has 1 point of 1 character, so both
    // give nothing.
    if (!digitsAndPoint || points > 1 || static_cast<size_t>(points) == text.size()) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::string plainNumberText(std::string_view text) {
    const size_t point = text.find('.');
    const size_t integerEnd = point == std::string_view::npos ? text.size() : point;
    size_t first = 0;
    // Stops one short of the point, so the integer part keeps a digit: "000" stays "0", and "00.5"
    // keeps "0.5".
    while (first + 1 < integerEnd && text[first] == '0') {
        ++first;
    }
    std::string shown(text.substr(first));
    // ".5" has no integer digits, so it becomes "0.5".
    if (integerEnd == 0) {
        shown.insert(shown.begin(), '0');
    }
    return shown;
}

}  // namespace brevanto
