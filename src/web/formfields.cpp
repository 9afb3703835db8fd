/*
 * Splits the body on '&' and each pair on its first '=', then decodes name and value apart, so an
 * encoded '&' or '=' stays text. One bad pair fails the whole body.
 */
#include "web/formfields.h"

namespace brevanto {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Turns '+' into a blank and '%XX' into its byte: "a%2Bb" gives "a+b", while a '%' lacking two hex
// digits after it, as in "%4", fails the text.
std::optional<std::string> decoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else if (at + 2 < text.size() && hexValue(text[at + 1]) >= 0 &&
                   hexValue(text[at + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[at + 1]) * 16 + hexValue(text[at + 2]));
            at += 2;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

}  // namespace

std::optional<FormFields> readFormFields(std::string_view body) {
    FormFields fields;
    // An empty body reads as no fields, not as nothing.
    while (!body.empty()) {
        const std::size_t end = body.find('&');
        const std::string_view pair = body.substr(0, end);
        const std::size_t equals = pair.find('=');
        // An empty value, as in "a=", is kept.
        if (equals == std::string_view::npos || equals == 0) {
            return std::nullopt;
        }
        auto name = decoded(pair.substr(0, equals));
        auto value = decoded(pair.substr(equals + 1));
        // Names compare after decoding, so "a=1&%61=2" is a duplicate and fails.
        if (!name || !value || !fields.emplace(std::move(*name), std::move(*value)).second) {
            return std::nullopt;
        }
        if (end == std::string_view::npos) {
            break;
        }
        body.remove_prefix(end + 1);
        // "a=1&" ends in an empty pair, which no browser sends.
        if (body.empty()) {
            return std::nullopt;
        }
    }
    return fields;
}

}  // namespace brevanto
