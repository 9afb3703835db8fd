/*
 * Turns one console line into a ConsoleLine variant. The line is split on spaces and tabs, and the
 * first word picks a parser for the rest. Each parser returns either the command's struct or
 * Rejected with a reason, which the event loop prints after "error ". qpigs alone takes the raw
 * text after the first space, blanks kept. Numbers go through decimalDigits with a cap on the
 * digit count, so they stay non-negative and small.
 */
#include "inverter-sim/consolecommand.h"

#include "inverter-sim/decimaldigits.h"

namespace brevanto::sim {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Runs of blanks collapse, and leading or trailing blanks make no empty words: " a  b\t" gives
// ["a", "b"]. The words are views into text, so they last only as long as text does.
std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) {
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && !isBlank(text[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

// It returns -1 for a character that is not a hex digit, so one sign test in parseHex catches
// either half of a pair.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Pairs of hex digits; blanks may separate pairs but never split one.
std::optional<std::vector<uint8_t>> parseHex(const std::vector<std::string_view>& words) {
    std::vector<uint8_t> bytes;
    for (const std::string_view word : words) {
        // An odd-length word is refused whole: "0A1" fails, while "0A 1B" gives two bytes.
        if (word.size() % 2 != 0) {
            return std::nullopt;
        }
        for (size_t i = 0; i < word.size(); i += 2) {
            const int high = hexDigit(word[i]);
            const int low = hexDigit(word[i + 1]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // The first digit is the high nibble: "1f" gives 1 << 4 | 15 = 31.
            bytes.push_back(static_cast<uint8_t>(high << 4 | low));
        }
    }
    return bytes;
}

ConsoleLine parseSwitch(std::string_view verb, const std::vector<std::string_view>& args) {
    if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) {
        return Rejected{std::string(verb) + " takes on or off"};
    }
    const bool on = args[0] == "on";
    if (verb == "silent") {
        return SetSilent{on};
    }
    if (verb == "grid") {
        return SetGrid{on};
    }
    if (verb == "nak") {
        return SetNak{on};
    }
    if (verb == "babble") {
        return SetBabble{on};
    }
    // Only "badcrc" gets here, since parseConsoleLine passes just the five switch verbs.
    return SetBadCrc{on};
}

ConsoleLine parseMode(const std::vector<std::string_view>& args) {
    // Exactly one character, an uppercase ASCII letter.
    if (args.size() != 1 || args[0].size() != 1 || args[0][0] < 'A' || args[0][0] > 'Z') {
        return Rejected{"mode takes one letter A-Z"};
    }
    return SetMode{args[0][0]};
}

ConsoleLine parseRaw(const std::vector<std::string_view>& args) {
    if (args.size() < 2) {
        return Rejected{"raw takes a command and hex bytes"};
    }
    // The first argument is the command name and every later word is hex, so at least one byte
    // pair is required.
    auto bytes = parseHex({args.begin() + 1, args.end()});
    if (!bytes) {
        return Rejected{"raw bytes must be pairs of hex digits"};
    }
    return QueueRaw{std::string(args[0]), std::move(*bytes)};
}

// The payload is everything after the blank that follows the verb, blanks
// and all, because real payloads are blank-separated fields.
ConsoleLine parseQpigs(std::string_view line) {
    // The payload is whatever follows the first space. "qpigs" alone and "qpigs " both leave it
    // empty and are refused.
    const size_t blank = line.find(' ');
    const std::string_view payload =
        blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
    if (payload.empty()) {
        return Rejected{"qpigs takes a payload or auto"};
    }
    if (payload == "auto") {
        return SetQpigs{};
    }
    return SetQpigs{std::string(payload)};
}

// Between 1 and maxDigits decimal digits, nothing else.
std::optional<int> wholeNumber(std::string_view text, size_t maxDigits) {
    // The cap keeps the value to at most 99 or 999, far from int overflow; decimalDigits refuses
    // empty text and non-digits.
    return text.size() <= maxDigits ? decimalDigits(text) : std::nullopt;
}

// "54", "54.0" or "5.4", in tenths.
std::optional<int> deciVolts(std::string_view text) {
    // "54" has no point, so whole 54 gives 540. "5.4" gives 5*10+4 = 54. "54.25" fails because the
    // tenth has two digits. ".5" and "54." fail because one side is empty.
    const size_t point = text.find('.');
    const auto whole = wholeNumber(text.substr(0, point), 2);
    if (point == std::string_view::npos || !whole) {
        return whole ? std::optional(*whole * 10) : std::nullopt;
    }
    const auto tenth = wholeNumber(text.substr(point + 1), 1);
    return tenth ? std::optional(*whole * 10 + *tenth) : std::nullopt;
}

std::optional<bool> onOff(std::string_view word) {
    if (word == "on" || word == "off") {
        return word == "on";
    }
    return std::nullopt;
}

// The bit as a number or as the documents name it: "12" or "a12".
ConsoleLine parseWarn(const std::vector<std::string_view>& args) {
    // Exactly two arguments are needed, the second being "on" or "off".
    const auto on = args.size() == 2 ? onOff(args[1]) : std::nullopt;
    if (!on) {
        return Rejected{"warn takes a bit and on or off"};
    }
    // Only a lowercase "a" prefix is stripped: "a12" and "12" both give bit 12.
    const std::string_view name = args[0].starts_with('a') ? args[0].substr(1) : args[0];
    const auto bit = wholeNumber(name, 2);
    // The range here is the widest word; CommandAnswers::apply still refuses bits beyond a shorter
    // word.
    if (!bit || *bit > 35) {
        return Rejected{"warn takes a bit 0-35 or a0-a35"};
    }
    return SetWarning{*bit, *on};
}

ConsoleLine parseFaultCode(const std::vector<std::string_view>& args) {
    // Exactly two digits are required, so "7" is refused and "07" gives 7.
    const auto code =
        args.size() == 1 && args[0].size() == 2 ? wholeNumber(args[0], 2) : std::nullopt;
    if (!code) {
        return Rejected{"faultcode takes two digits"};
    }
    return SetFaultCode{*code};
}

ConsoleLine parsePanelFlag(std::string_view key, std::string_view value) {
    const auto on = onOff(value);
    // The key must be "flag_" plus one lowercase letter: six characters with the letter at index
    // 5, so "flag_" alone or "flag_ab" is refused.
    if (key.size() != 6 || key[5] < 'a' || key[5] > 'z' || !on) {
        return Rejected{"panel flag_LETTER takes on or off"};
    }
    return SetPanelFlag{key[5], *on};
}

ConsoleLine parsePanel(const std::vector<std::string_view>& args) {
    if (args.size() != 2) {
        return Rejected{"panel takes a setting and its value"};
    }
    if (args[0].starts_with("flag_")) {
        return parsePanelFlag(args[0], args[1]);
    }
    const auto key = settingKeyNamed(args[0]);
    if (!key) {
        return Rejected{"panel knows no setting '" + std::string(args[0]) + "'"};
    }
    // Voltages are taken in tenths through deciVolts. Every other setting takes up to three whole
    // digits, so 0-999.
    const auto value = isVoltage(*key) ? deciVolts(args[1]) : wholeNumber(args[1], 3);
    if (!value) {
        return Rejected{isVoltage(*key) ? "a voltage takes at most one decimal"
                                        : "this setting takes a whole number"};
    }
    return SetPanelSetting{*key, *value};
}

ConsoleLine parsePriorities(const std::vector<std::string_view>& args) {
    if (args.size() != 1 || (args[0] != "menu" && args[0] != "standard")) {
        return Rejected{"priorities takes menu or standard"};
    }
    return SetPriorityNumbering{args[0] == "menu" ? PriorityNumbering::Menu
                                                  : PriorityNumbering::Standard};
}

ConsoleLine parseFirmware(const std::vector<std::string_view>& args) {
    const auto firmware = args.size() == 1 ? firmwareVariantNamed(args[0]) : std::nullopt;
    if (!firmware) {
        return Rejected{"firmware takes standard, menu or terse"};
    }
    return SetFirmware{*firmware};
}

// The commands that take no arguments.
ConsoleLine parseBare(std::string_view verb) {
    if (verb == "report") {
        return Report{};
    }
    if (verb == "eeprom") {
        return ReportEepromWrites{};
    }
    if (verb == "quit") {
        return Quit{};
    }
    // Only "plug" and "unplug" reach here, and "plug" gives on = true.
    return SetPlugged{verb == "plug"};
}

bool isBare(std::string_view verb) {
    return verb == "unplug" || verb == "plug" || verb == "report" || verb == "eeprom" ||
           verb == "quit";
}

}  // namespace

ConsoleLine parseConsoleLine(std::string_view line) {
    // A trailing carriage return is dropped so that lines typed with CRLF endings parse the same.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    const std::vector<std::string_view> words = splitWords(line);
    if (words.empty()) {
        return Rejected{"empty command"};
    }
    const std::string_view verb = words[0];
    const std::vector<std::string_view> args(words.begin() + 1, words.end());
    // The words skip blanks, so a line with leading blanks has a verb that does not start it and
    // is refused here.
    if (verb != line.substr(0, verb.size())) {
        return Rejected{"unknown command"};
    }
    if (verb == "qpigs") {
        return parseQpigs(line);
    }
    if (verb == "mode") {
        return parseMode(args);
    }
    if (verb == "raw") {
        return parseRaw(args);
    }
    if (verb == "silent" || verb == "badcrc" || verb == "grid" || verb == "nak" ||
        verb == "babble") {
        return parseSwitch(verb, args);
    }
    if (verb == "warn") {
        return parseWarn(args);
    }
    if (verb == "faultcode") {
        return parseFaultCode(args);
    }
    if (verb == "panel") {
        return parsePanel(args);
    }
    if (verb == "priorities") {
        return parsePriorities(args);
    }
    if (verb == "firmware") {
        return parseFirmware(args);
    }
    if (isBare(verb)) {
        // Bare verbs refuse any trailing word, so "quit now" does not quit.
        return args.empty() ? parseBare(verb) : Rejected{std::string(verb) + " takes nothing"};
    }
    return Rejected{"unknown command '" + std::string(verb) + "'"};
}

}  // namespace brevanto::sim
