/*
 * Turns the command-line arguments into one ParsedArguments result: help or version if either is
 * asked for anywhere, otherwise the options or the first error met. parseArguments walks the
 * arguments once and hands each value-taking option, with its value, to an ArgumentReading. That
 * reading stores what it is told and rejects a bad value at once. Only after the last argument
 * does finish check the choices that depend on each other, because fault and detail options may
 * come before the way in they need.
 */
#include "inverter-sim/simoptions.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace brevanto::sim {
namespace {

// Whole decimal text only: "42" gives 42, while "", "4x", "-1" or a number above the largest
// uint64_t return false, since from_chars must succeed and stop exactly at the end.
bool parseSeed(std::string_view text, uint64_t& seed) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed);
    return !text.empty() && error == std::errc{} && stop == end;
}

// One of the unit's choices, by its command-line name.
std::optional<std::string> setUnitChoice(std::string_view option, std::string_view value,
                                         UnitProfile& unit) {
    if (option == "--unit") {
        if (const auto model = unitModelNamed(value)) {
            unit.model = *model;
            return std::nullopt;
        }
        return "--unit takes pip4048ms or large, not '" + std::string(value) + "'";
    }
    if (option == "--protocol") {
        if (const auto protocol = protocolFamilyNamed(value)) {
            unit.protocol = *protocol;
            return std::nullopt;
        }
        return "--protocol takes pi30, pi34 or pi18, not '" + std::string(value) + "'";
    }
    if (option == "--firmware") {
        if (const auto firmware = firmwareVariantNamed(value)) {
            unit.firmware = *firmware;
            return std::nullopt;
        }
        return "--firmware takes standard, menu or terse, not '" + std::string(value) + "'";
    }
    // Only the four unit options reach this function, so anything not matched above is --unknown.
    if (const auto unknown = unknownCommandsNamed(value)) {
        unit.unknown = *unknown;
        return std::nullopt;
    }
    return "--unknown takes nak or silence, not '" + std::string(value) + "'";
}

bool isUnitChoice(std::string_view argument) {
    return argument == "--unit" || argument == "--protocol" || argument == "--unknown" ||
           argument == "--firmware";
}

bool asksForHelp(std::span<const std::string_view> arguments) {
    return std::any_of(arguments.begin(), arguments.end(),
                       [](std::string_view a) { return a == "--help" || a == "-h"; });
}

bool isTcpFault(std::string_view argument) {
    return argument == "--tcp-split" || argument == "--tcp-idle-drop";
}

bool isHidDetail(std::string_view argument) {
    return argument == "--hid-node" || argument == "--hid-lose-report";
}

// --no-pacing and --tcp-split take no value; parseArguments handles them before it asks this.
bool takesValue(std::string_view argument) {
    return argument == "--link" || argument == "--seed" || argument == "--script" ||
           argument == "--tcp" || argument == "--tcp-idle-drop" || argument == "--hid" ||
           isHidDetail(argument) || isUnitChoice(argument);
}

// What the arguments say as they are read; which way in was chosen is
// checked once all are read, since the faults may come before it.
struct ArgumentReading {
    SimOptions options;
    TcpOptions tcp;
    HidOptions hid;
    bool tcpChosen = false;
    bool hidChosen = false;
    std::optional<std::string_view> tcpFault;
    std::optional<std::string_view> hidDetail;

    std::optional<std::string> take(std::string_view argument, std::string_view value);
    ParsedArguments finish();
};

std::optional<std::string> ArgumentReading::take(std::string_view argument,
                                                 std::string_view value) {
    // Recorded before the value is checked, so finish can report "--hid-node 3" given without
    // --hid.
    if (isTcpFault(argument)) {
        tcpFault = argument;
    }
    if (isHidDetail(argument)) {
        hidDetail = argument;
    }
    if (isUnitChoice(argument)) {
        return setUnitChoice(argument, value, options.unit);
    }
    if (argument == "--link") {
        options.linkPath = value;
    } else if (argument == "--script") {
        options.scriptPath = value;
    } else if (argument == "--tcp") {
        tcpChosen = true;
        return setTcpAddress(value, tcp);
    } else if (argument == "--tcp-idle-drop") {
        return setIdleDrop(value, tcp);
    } else if (argument == "--hid") {
        hidChosen = true;
        hid.directory = value;
        return value.empty() ? std::optional<std::string>("--hid needs a directory") : std::nullopt;
    } else if (argument == "--hid-node") {
        return setHidNode(value, hid);
    } else if (argument == "--hid-lose-report") {
        return setLostReport(value, hid);
    } else if (!parseSeed(value, options.seed)) {
        return "--seed takes a whole number, not '" + std::string(value) + "'";
    }
    return std::nullopt;
}

ParsedArguments ArgumentReading::finish() {
    // Counts the ways in. "--link /tmp/x --tcp 8899" gives 2 and is refused; no way in at all
    // gives 0.
    const int waysIn =
        (options.linkPath.empty() ? 0 : 1) + (tcpChosen ? 1 : 0) + (hidChosen ? 1 : 0);
    if (waysIn == 0) {
        return ArgumentError{"--link PATH is required (or --tcp PORT, or --hid DIR)"};
    }
    if (waysIn > 1) {
        return ArgumentError{"only one of --link, --tcp and --hid can be given"};
    }
    if (tcpFault && !tcpChosen) {
        return ArgumentError{std::string(*tcpFault) + " needs --tcp"};
    }
    if (hidDetail && !hidChosen) {
        return ArgumentError{std::string(*hidDetail) + " needs --hid"};
    }
    // Only a chosen front end is copied in, so the other stays empty in SimOptions.
    if (tcpChosen) {
        options.tcp = tcp;
    }
    if (hidChosen) {
        options.hid = hid;
    }
    return options;
}

}  // namespace

// Asking for help is answered however the rest of the line is mistyped.
ParsedArguments parseArguments(std::span<const std::string_view> arguments) {
    if (asksForHelp(arguments)) {
        return ShowHelp{};
    }
    // Checked only after help, so a line asking for both gets the help.
    if (std::find(arguments.begin(), arguments.end(), "--version") != arguments.end()) {
        return ShowVersion{};
    }
    ArgumentReading reading;
    // Stops at the first bad argument, so later ones are never looked at. For --link, --script and
    // --seed, a repeated option's later value replaces the earlier one.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--no-pacing") {
            reading.options.pacing = false;
        } else if (argument == "--tcp-split") {
            // Set here rather than through take, since --tcp-split carries no value; finish still
            // checks it against --tcp.
            reading.tcpFault = argument;
            reading.tcp.split = true;
        } else if (takesValue(argument)) {
            if (i + 1 == arguments.size()) {
                return ArgumentError{std::string(argument) + " needs a value"};
            }
            // The value is the next argument, whatever it looks like: "--link --no-pacing" makes
            // the link path "--no-pacing".
            if (auto error = reading.take(argument, arguments[++i])) {
                return ArgumentError{std::move(*error)};
            }
        } else {
            return ArgumentError{"unknown argument '" + std::string(argument) + "'"};
        }
    }
    return reading.finish();
}

// Ends with a newline so it can be written out as it is.
std::string versionText() {
    return std::string("brevanto-sim ") + BREVANTO_VERSION + "\n";
}

}  // namespace brevanto::sim
