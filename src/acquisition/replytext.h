// Reading the text of a reply to the unit's further questions: its blank-
// separated fields and the plain numbers they hold.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brevanto {

// Splits at every single blank, so two blanks in a row give an empty field
// rather than being read as one. Blanks at the end separate nothing (some
// units end their replies with one) and are left out.
std::vector<std::string_view> blankSeparatedFields(std::string_view text);

// Digits with at most one decimal point and at least one digit ("48.0",
// "010", "00205"); nothing for anything else, a sign included.
std::optional<double> plainNumber(std::string_view text);

// The number as people read it, with the decimals the unit sent and without
// its leading zeros: "010" -> "10", "048.0" -> "48.0", "00.5" -> "0.5".
std::string plainNumberText(std::string_view text);

}  // namespace brevanto
