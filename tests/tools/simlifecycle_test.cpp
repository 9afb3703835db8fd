// Starting and ending the simulator: its link, its exit codes, its help.
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/simprocess.h"
#include "support/tempdir.h"
#include "tools/serialclient.h"

namespace brevanto::testing {
namespace {

namespace fs = std::filesystem;

// Each way of ending runs on its own fresh simulator. Each must leave exit status 0 and no link at
// all, not even a dangling one.
TEST(InverterSimLifecycle, EveryWayOfEndingExitsCleanlyAndRemovesTheLink) {
    // The lambdas below capture nothing, so each converts to the plain function pointer `end`.
    struct Case {
        const char* how;
        void (*end)(SimProcess&);
    };
    const Case cases[] = {
        {"quit", [](SimProcess& sim) { EXPECT_EQ(sim.command("quit"), "ok"); }},
        {"end of input", [](SimProcess& sim) { sim.closeInput(); }},
        {"SIGTERM", [](SimProcess& sim) { sim.sendSignal(SIGTERM); }},
        {"SIGINT", [](SimProcess& sim) { sim.sendSignal(SIGINT); }},
    };
    for (const Case& c : cases) {
        // Four runs share these expectations, so the trace names the way of ending that failed.
        SCOPED_TRACE(c.how);
        SimProcess sim;
        // A fatal failure here returns from the whole test body, so the ways after it are not
        // tried.
        ASSERT_TRUE(fs::is_character_file(sim.linkPath()));
        c.end(sim);
        EXPECT_EQ(sim.waitForExit(), 0);
        // symlink_status does not follow the link, so a link whose target is already gone still
        // counts as left behind; plain exists() would miss it.
        EXPECT_FALSE(fs::exists(fs::symlink_status(sim.linkPath())));
    }
}

TEST(InverterSimLifecycle, ReplacesALeftOverLink) {
    TempDir dir;
    // A dangling symbolic link sits at the path before start. The simulator must put its own in
    // its place, which then resolves to a character device.
    fs::create_symlink("/dev/pts/no-such-terminal", dir / "ttyINV");
    SimProcess sim({.linkPath = dir / "ttyINV"});
    EXPECT_TRUE(fs::is_character_file(sim.linkPath()));
    SerialClient port(sim.linkPath());
}

// A regular file at the link path is refused. The run exits 1, names the problem on standard
// error, prints nothing on standard output and leaves the file's contents as they were.
TEST(InverterSimLifecycle, RefusesToReplaceAFile) {
    TempDir dir;
    writeFile(dir / "ttyINV", "somebody's notes");
    const SimRun run = runSimToExit({"--link", (dir / "ttyINV").string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errors.find("not a symbolic link"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(readFile(dir / "ttyINV"), "somebody's notes");
}

TEST(InverterSimLifecycle, FailsWhenTheLinkCannotBeMade) {
    TempDir dir;
    // The directory "missing" is never created, so the link's parent does not exist.
    const SimRun run = runSimToExit({"--link", (dir / "missing" / "ttyINV").string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errors.find("cannot create the link"), std::string::npos) << run.errors;
}

// Each case must give status 2 and the usage line: no arguments, --link with no path, an unknown
// option, a seed that is not a number, and a stray positional argument.
TEST(InverterSimLifecycle, BadArgumentsExitWithUsage) {
    const std::vector<std::string> cases[] = {
        {},
        {"--link"},
        {"--bogus"},
        {"--link", "/tmp/x", "--seed", "soon"},
        {"--link", "/tmp/x", "stray"},
    };
    for (const auto& arguments : cases) {
        const SimRun run = runSimToExit(arguments);
        EXPECT_EQ(run.exitStatus, 2) << run.errors;
        EXPECT_NE(run.errors.find("usage: brevanto-sim --link PATH"), std::string::npos)
            << run.errors;
    }
}

TEST(InverterSimLifecycle, AScriptThatCannotBeUsedIsRefusedBeforeAnythingStarts) {
    const TempDir dir;
    // Only the second line of the script is malformed, so the whole script must be checked before
    // the simulator starts.
    writeFile(dir.path() / "day.txt", "12:00:00 mode B\n13:00:00 grid sideways\n");
    const std::string link = (dir.path() / "ttyINV").string();
    const std::pair<std::string, std::string> cases[] = {
        {(dir.path() / "day.txt").string(), "'grid sideways': grid takes on or off"},
        {(dir.path() / "missing.txt").string(), "cannot read the script"},
    };
    for (const auto& [script, problem] : cases) {
        const SimRun run = runSimToExit({"--link", link, "--script", script});
        EXPECT_EQ(run.exitStatus, 2) << run.errors;
        EXPECT_NE(run.errors.find(problem), std::string::npos) << run.errors;
        // No symbolic link at the path shows the run stopped before any link was made.
        EXPECT_FALSE(std::filesystem::is_symlink(link));
    }
}

// Help goes to standard output with status 0. It must mention every option and console command
// listed, the firmware variants included.
TEST(InverterSimLifecycle, HelpTellsUsersHowToTryBrevantoWithoutHardware) {
    const SimRun run = runSimToExit({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.output.find("without the hardware"), std::string::npos);
    for (const char* word :
         {"--link", "--no-pacing", "--seed", "default 1", "mode LETTER", "qpigs PAYLOAD",
          "raw COMMAND HEX", "silent on|off", "badcrc on|off", "quit", "--tcp [HOST:]PORT",
          "--tcp-split", "--tcp-idle-drop SECONDS", "--hid DIR", "--hid-node N",
          "--hid-lose-report K", "HID_ID=0003:00000665:00005161"}) {
        EXPECT_NE(run.output.find(word), std::string::npos) << word;
    }
    for (const char* word : {"--firmware standard|menu|terse", "  firmware standard|menu|terse",
                             "  eeprom ", "eeprom writes=N unchanged=M"}) {
        EXPECT_NE(run.output.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace brevanto::testing
