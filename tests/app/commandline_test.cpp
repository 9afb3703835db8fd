// The command line: nothing for the desktop, --headless, --all-errors,
// --help, --version, and anything else refused by name.
#include "runtime/commandline.h"

#include <tuple>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

using Mode = CommandLine::Run;

// Each case gives the arguments, the run they should choose and whether --all-errors should be
// set. --all-errors combines with either run, --help wins even when it follows --headless, and one
// unknown option refuses the whole line even after a valid one.
TEST(CommandLineTest, EachArgumentChoosesItsRunAndAnUnknownOneIsRefusedByName) {
    const std::tuple<std::vector<std::string>, Mode, bool> cases[] = {
        {{}, Mode::Desktop, false},
        {{"--headless"}, Mode::Headless, false},
        {{"--all-errors"}, Mode::Desktop, true},
        {{"--all-errors", "--headless"}, Mode::Headless, true},
        {{"--help"}, Mode::Help, false},
        {{"-h"}, Mode::Help, false},
        {{"--version"}, Mode::Version, false},
        {{"--headless", "--help"}, Mode::Help, false},
        {{"--headless", "--verbose"}, Mode::Refused, false},
        {{"headless"}, Mode::Refused, false},
    };
    for (const auto& [arguments, mode, allErrors] : cases) {
        const CommandLine line = parseCommandLine(arguments);
        // The argument list is printed with each failure so the failing case names itself.
        EXPECT_EQ(line.run, mode) << ::testing::PrintToString(arguments);
        EXPECT_EQ(line.allErrors, allErrors) << ::testing::PrintToString(arguments);
    }
    EXPECT_EQ(refusalText(parseCommandLine({"--verbose"})),
              "brevanto: unrecognized option '--verbose'\nTry 'brevanto --help'.\n");
    // A bare word without dashes is reported as an unexpected argument, not as an unrecognized
    // option.
    EXPECT_EQ(parseCommandLine({"headless"}).problem, "unexpected argument 'headless'");
    EXPECT_EQ(versionText(), "brevanto 1.1.7.1\n");
    EXPECT_NE(usageText().find("--headless"), std::string::npos);
}

// A service keeps its settings in /etc and its logs in /var/lib; two
// inverters on one board run two programs on two folders.
TEST(CommandLineTest, TheSettingsFileAndTheDataFolderCanBeNamed) {
    // These are the folders the program would use with no options given; the third field is false
    // here and true only once --data-dir is given.
    const ProgramFolders found{"/opt/brevanto/brevanto.INI", "/home/owner", false};
    struct Case {
        std::vector<std::string> arguments;
        ProgramFolders expected;
    };
    // --config replaces only the settings file. --data-dir puts both the settings file and the
    // working directory in that folder. When both are given, --config sets the settings file and
    // --data-dir the working directory. The "=value" and separate-value forms are both covered.
    const Case cases[] = {
        {{"--headless"}, found},
        {{"--config", "/etc/brevanto.INI"}, {"/etc/brevanto.INI", "/home/owner", false}},
        {{"--data-dir=/var/lib/brevanto/east"},
         {"/var/lib/brevanto/east/brevanto.INI", "/var/lib/brevanto/east", true}},
        {{"--config=/etc/west.INI", "--data-dir", "/var/lib/brevanto/west"},
         {"/etc/west.INI", "/var/lib/brevanto/west", true}},
    };
    for (const Case& c : cases) {
        const CommandLine line = parseCommandLine(c.arguments);
        ASSERT_NE(line.run, Mode::Refused) << line.problem;
        const ProgramFolders chosen = chosenFolders(line, found);
        EXPECT_EQ(chosen.settingsFile, c.expected.settingsFile);
        EXPECT_EQ(chosen.workingDirectory, c.expected.workingDirectory);
        EXPECT_EQ(chosen.inDataFolder, c.expected.inDataFolder);
    }
    // An option at the end with no value, or with nothing after '=', is refused with a problem
    // naming what it needs.
    EXPECT_EQ(parseCommandLine({"--config"}).problem, "option '--config' needs a file");
    EXPECT_EQ(parseCommandLine({"--data-dir="}).problem, "option '--data-dir' needs a folder");
}

}  // namespace
}  // namespace brevanto
