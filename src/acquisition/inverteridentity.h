// What the unit says of itself and of its second PV string and counters:
// the replies to "QVFW", "QVFW2", "QMN", "QPI", "QPIGS2" and the energy
// counters ("QET", "QLT", ...), each read from the text between "(" and
// the check. Nothing when the text is not such a reply.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brevanto {

// "VERFW:00040.09" -> "00040.09", also "VERFW2:...".
std::optional<std::string> decodeFirmware(std::string_view text);
// QMN, trimmed; nothing if empty or not printable.
std::optional<std::string> decodeModel(std::string_view text);
// "PI30": "PI" and its digits.
std::optional<std::string> decodeProtocolId(std::string_view text);

struct SecondPvString {
    double current = 0;  // A
    double voltage = 0;  // V
    double power = 0;    // W
    bool operator==(const SecondPvString&) const = default;
};

// "BB.B CCC.C DDDDD"; of the 12-field variant, the first triple.
std::optional<SecondPvString> decodeSecondPvString(std::string_view text);
// "NNNNNNNN" -> Wh.
std::optional<double> decodeCounterWh(std::string_view text);

}  // namespace brevanto
