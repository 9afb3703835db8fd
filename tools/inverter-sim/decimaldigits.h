// A run of decimal digits as a number: what the simulator's commands and
// console lines carry in their fixed-width fields.
#pragma once

#include <optional>
#include <string_view>

namespace brevanto::sim {

// Nothing when the text is empty or holds anything but the digits 0-9.
inline std::optional<int> decimalDigits(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace brevanto::sim
