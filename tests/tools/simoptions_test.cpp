/*
 * Tests parseArguments, which turns the simulator's argument list into one result: SimOptions,
 * ShowHelp, ShowVersion or ArgumentError. Whole results are compared with expected values, so
 * every member a case leaves out must keep its default. Options may come in any order. A run has
 * one destination: --link, --tcp or --hid, and never two of them. Options that belong to --tcp or
 * --hid are refused without it.
 */
#include "inverter-sim/simoptions.h"

#include <vector>

#include <gtest/gtest.h>

namespace brevanto::sim {
namespace {

// The parameter is a vector by value, so tests can pass braced lists. The views point into string
// literals, which outlive the call.
ParsedArguments parse(std::vector<std::string_view> arguments) {
    return parseArguments(arguments);
}

TEST(InverterSimOptions, ReadsTheLinkPacingSeedAndScript) {
    struct Case {
        std::vector<std::string_view> arguments;
        SimOptions expected;
    };
    // The expected members are, in order: link path, pacing on, seed, script path, then the unit's
    // profile. "pip4048ms", "pi30", "nak" and "standard" equal the defaults, so naming them
    // changes nothing. 18446744073709551615 is the largest 64-bit unsigned value.
    const Case cases[] = {
        {{"--link", "/tmp/ttyINV"}, {"/tmp/ttyINV", true, kDefaultSeed, ""}},
        {{"--no-pacing", "--link", "p"}, {"p", false, kDefaultSeed, ""}},
        {{"--link", "p", "--seed", "18446744073709551615"}, {"p", true, 18446744073709551615u, ""}},
        {{"--seed", "0", "--link", "p", "--no-pacing"}, {"p", false, 0, ""}},
        {{"--script", "day.txt", "--link", "p"}, {"p", true, kDefaultSeed, "day.txt"}},
        {{"--link", "p", "--unit", "large"},
         {"p", true, kDefaultSeed, "", {.model = UnitModel::Large}}},
        {{"--unit", "pip4048ms", "--protocol", "pi34", "--link", "p"},
         {"p", true, kDefaultSeed, "", {.protocol = ProtocolFamily::Pi34}}},
        {{"--protocol", "pi18", "--unknown", "silence", "--unit", "large", "--link", "p"},
         {"p",
          true,
          kDefaultSeed,
          "",
          {UnitModel::Large, ProtocolFamily::Pi18, UnknownCommands::Silence}}},
        {{"--link", "p", "--protocol", "pi30", "--unknown", "nak"}, {"p", true, kDefaultSeed, ""}},
        {{"--link", "p", "--firmware", "standard"}, {"p", true, kDefaultSeed, ""}},
        {{"--firmware", "menu", "--link", "p"},
         {"p", true, kDefaultSeed, "", {.firmware = FirmwareVariant::Menu}}},
        {{"--link", "p", "--unit", "large", "--firmware", "terse"},
         {"p",
          true,
          kDefaultSeed,
          "",
          {.model = UnitModel::Large, .firmware = FirmwareVariant::Terse}}},
    };
    for (const Case& c : cases) {
        // Only the argument count labels a failure, since string_view vectors have no printer
        // here.
        EXPECT_EQ(parse(c.arguments), ParsedArguments{c.expected}) << c.arguments.size();
    }
}

// A bare --tcp port keeps the default host, and brackets around an IPv6 host are dropped. The idle
// drop accepts fractions such as 0.5. Every case leaves the link path empty.
TEST(InverterSimOptions, ReadsTheBridgeAndTheUsbStandInWithTheirFaults) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::optional<TcpOptions> tcp;
        std::optional<HidOptions> hid;
    };
    const Case cases[] = {
        {{"--tcp", "8899"}, TcpOptions{.port = 8899}, std::nullopt},
        {{"--tcp", "0.0.0.0:0", "--tcp-split"},
         TcpOptions{.host = "0.0.0.0", .port = 0, .split = true},
         std::nullopt},
        {{"--tcp-idle-drop", "60", "--tcp", "[::1]:65535"},
         TcpOptions{.host = "::1", .port = 65535, .idleDropSeconds = 60.0},
         std::nullopt},
        {{"--tcp", "bridge.lan:8899", "--tcp-idle-drop", "0.5"},
         TcpOptions{.host = "bridge.lan", .port = 8899, .idleDropSeconds = 0.5},
         std::nullopt},
        {{"--hid", "/tmp/usb"}, std::nullopt, HidOptions{.directory = "/tmp/usb"}},
        {{"--hid-node", "10", "--hid", "d", "--hid-lose-report", "2"},
         std::nullopt,
         HidOptions{.directory = "d", .firstNode = 10, .lostReport = 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const ParsedArguments parsed = parse(c.arguments);
        // Asserting first keeps std::get<SimOptions> from throwing, and shows the parser's message
        // when it refused.
        ASSERT_TRUE(std::holds_alternative<SimOptions>(parsed))
            << std::get<ArgumentError>(parsed).message;
        const SimOptions& options = std::get<SimOptions>(parsed);
        EXPECT_EQ(options.linkPath, "");
        EXPECT_EQ(options.tcp, c.tcp);
        EXPECT_EQ(options.hid, c.hid);
    }
}

TEST(InverterSimOptions, HelpWinsOverEverythingElse) {
    EXPECT_EQ(parse({"--help"}), ParsedArguments{ShowHelp{}});
    EXPECT_EQ(parse({"--version"}), ParsedArguments{ShowVersion{}});
    EXPECT_EQ(versionText(), "brevanto-sim 1.1.7.1\n");
    // --help wins even after an unknown option that would otherwise be an error.
    EXPECT_EQ(parse({"--link", "p", "--bogus", "--help"}), ParsedArguments{ShowHelp{}});
    EXPECT_EQ(parse({"--link", "p", "-h"}), ParsedArguments{ShowHelp{}});
}

TEST(InverterSimOptions, RefusesWhatItCannotUse) {
    // Refused: missing values, and a seed that is negative, has trailing text or equals 2^64, one
    // past the largest. Also refused are a positional extra, wrongly cased values, ports outside
    // 0..65535, an empty host or port, two destinations, an idle drop that is zero, negative or
    // infinite, --hid-node 9 (10 is taken above), a lost report of 0 and an empty --hid directory.
    const std::vector<std::string_view> cases[] = {
        {},
        {"--no-pacing"},
        {"--link"},
        {"--link", "p", "--seed"},
        {"--link", "p", "--script"},
        {"--link", "p", "--seed", "-1"},
        {"--link", "p", "--seed", "12x"},
        {"--link", "p", "--seed", "18446744073709551616"},
        {"--link", "p", "extra"},
        {"--pacing", "--link", "p"},
        {"--link", "p", "--unit"},
        {"--link", "p", "--unit", "pip4048"},
        {"--link", "p", "--unit", "LARGE"},
        {"--link", "p", "--protocol", "pi16"},
        {"--link", "p", "--protocol"},
        {"--link", "p", "--unknown", "ignore"},
        {"--link", "p", "--firmware"},
        {"--link", "p", "--firmware", "quiet"},
        {"--link", "p", "--firmware", "Menu"},
        {"--tcp"},
        {"--tcp", "65536"},
        {"--tcp", "-1"},
        {"--tcp", "port"},
        {"--tcp", ":8899"},
        {"--tcp", "bridge.lan:"},
        {"--tcp", "1", "--link", "p"},
        {"--hid", "d", "--tcp", "1"},
        {"--link", "p", "--tcp-split"},
        {"--hid", "d", "--tcp-idle-drop", "5"},
        {"--tcp", "1", "--tcp-idle-drop", "0"},
        {"--tcp", "1", "--tcp-idle-drop", "-5"},
        {"--tcp", "1", "--tcp-idle-drop", "inf"},
        {"--tcp", "1", "--tcp-idle-drop", "soon"},
        {"--hid", ""},
        {"--tcp", "1", "--hid-node", "1"},
        {"--link", "p", "--hid-lose-report", "1"},
        {"--hid", "d", "--hid-node", "9"},
        {"--hid", "d", "--hid-node", "-1"},
        {"--hid", "d", "--hid-lose-report", "0"},
    };
    for (const auto& arguments : cases) {
        // A failure is labelled only by the argument count.
        EXPECT_TRUE(std::holds_alternative<ArgumentError>(parse(arguments)))
            << arguments.size() << " arguments";
    }
}

}  // namespace
}  // namespace brevanto::sim
