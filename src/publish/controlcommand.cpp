/*
 * Checks a command that came over MQTT against the control entities on offer and yields either a
 * SettingChange or a one-line refusal for the journal. readControlCommand finds the entity by key
 * and refuses retained messages. It hands a payload of at most kLongestControlPayload bytes to
 * changeOf, which matches a select's words exactly, parses and range-checks volts with
 * deciVoltsOf, or takes ON / OFF for a switch. A refusal quotes payload and topic through shown,
 * so odd bytes and long text stay one printable line, and ends with takenText's account of what
 * the entity accepts.
 */
#include "publish/controlcommand.h"

#include <algorithm>
#include <cstdio>

namespace brevanto {

namespace {

using Kind = ControlEntity::Kind;

// The longest topic a line shows: a mistyped level may be anything.
constexpr std::size_t kLongestShownTopic = 160;

// What came, as the journal can show it: printable ASCII as it is, any
// other byte as '?', cut at `longest`.
std::string shown(std::string_view text, std::size_t longest) {
    std::string out;
    for (const char c : text.substr(0, longest)) {
        out += c >= ' ' && c <= '~' ? c : '?';
    }
    // A 200-byte topic shows its first 160 characters and then "...".
    return text.size() > longest ? out + "..." : out;
}

std::string voltsText(int deciVolts) {
    char text[16];
    // 485 tenths become "48.5".
    std::snprintf(text, sizeof text, "%d.%d", deciVolts / 10, deciVolts % 10);
    return text;
}

// "Utility first, Solar first or SBU"
std::string optionsText(const ControlEntity& entity) {
    std::string text;
    for (std::size_t i = 0; i < entity.options.size(); ++i) {
        if (i > 0) {
            // Three options join as "A, B or C", two as "A or B", and a single option stands
            // alone.
            text += i + 1 == entity.options.size() ? " or " : ", ";
        }
        text += entity.options[i].words;
    }
    return text;
}

std::string takenText(const ControlEntity& entity) {
    switch (entity.kind) {
        case Kind::Select:
            return optionsText(entity);
        case Kind::Number:
            return std::string(entity.zeroTaken ? "0 (battery full) or " : "") +
                   voltsText(entity.low) + " to " + voltsText(entity.high) +
                   " (volts, at most one decimal)";
        case Kind::Switch:
            return "ON or OFF";
    }
    return {};
}

// "48", "48.5", "0": whole volts of one or two digits and at most one
// decimal, in tenths of a volt. Signs, exponents, blanks are not numbers here.
std::optional<int> deciVoltsOf(std::string_view text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view tenths =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // "48.5" splits into whole "48" and tenths "5", giving 485, and "0" gives 0. Refused: "48."
    // and "48.55" (tenths not exactly one digit), ".5" (empty whole), "100" (three whole digits),
    // "" (empty).
    if (whole.empty() || whole.size() > 2 || !std::all_of(whole.begin(), whole.end(), digit) ||
        (point != std::string_view::npos && (tenths.size() != 1 || !digit(tenths[0])))) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : whole) {
        value = value * 10 + (c - '0');
    }
    return value * 10 + (tenths.empty() ? 0 : tenths[0] - '0');
}

std::optional<SettingChange> changeOf(const ControlEntity& entity, std::string_view payload) {
    switch (entity.kind) {
        case Kind::Select:
            for (const ControlEntity::Option& option : entity.options) {
                // The match is exact, case and spacing included, so only the option's own words
                // select its value.
                if (option.words == payload) {
                    return SettingChange{entity.setter, option.value};
                }
            }
            return std::nullopt;
        case Kind::Number: {
            const std::optional<int> value = deciVoltsOf(payload);
            // Both ends are inclusive, and 0 is taken only where zeroTaken is set. With low 440
            // and high 510, "44" and "51" pass, "43.9" fails, and "0" passes only for
            // back-to-battery.
            if (!value || !((*value >= entity.low && *value <= entity.high) ||
                            (entity.zeroTaken && *value == 0))) {
                return std::nullopt;
            }
            return SettingChange{entity.setter, *value};
        }
        case Kind::Switch:
            if (payload == "ON" || payload == "OFF") {
                // A switch's change always goes through Setter::Flag and carries the entity's
                // letter, with 1 for ON and 0 for OFF.
                return SettingChange{Setter::Flag, payload == "ON" ? 1 : 0, entity.flag};
            }
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

ControlCommand readControlCommand(const ControlEntities& offered, std::string_view topic,
                                  std::string_view key, std::string_view payload, bool retained) {
    // An over-long payload is described only by its size, never quoted.
    const std::string came = payload.size() > kLongestControlPayload
                                 ? std::to_string(payload.size()) + " bytes"
                                 : "\"" + shown(payload, kLongestControlPayload) + "\"";
    const std::string where =
        "MQTT command not taken: " + came + " on " + shown(topic, kLongestShownTopic);
    const auto entity = std::find_if(offered.begin(), offered.end(),
                                     [&](const ControlEntity& e) { return e.key == key; });
    if (entity == offered.end()) {
        return {std::nullopt, where + " names no setting Brevanto offers to change."};
    }
    // The key is looked up first, so a retained command for an unknown key is reported as naming
    // no setting.
    if (retained) {
        return {std::nullopt, where +
                                  " was kept by the broker (retained), so it may be old; send "
                                  "commands without the retain flag."};
    }
    // An over-long payload is never parsed and falls through to the refusal that says what the
    // entity takes.
    if (payload.size() <= kLongestControlPayload) {
        if (auto change = changeOf(*entity, payload)) {
            return {change, ""};
        }
    }
    return {std::nullopt, where + "; " + entity->name + " takes " + takenText(*entity) + "."};
}

}  // namespace brevanto
