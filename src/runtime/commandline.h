// The program's command line: none for the desktop program, --headless for
// a board without a screen, --all-errors, and --help and --version.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "store/programfolders.h"

namespace brevanto {

struct CommandLine {
    enum class Run { Desktop, Headless, Help, Version, Refused };
    Run run = Run::Desktop;
    // Every communication error goes to the journal from the start, as with
    // the settings' "Display all errors on log " box, which a board without
    // a screen cannot reach.
    bool allErrors = false;
    // --config FILE: the settings file; --data-dir DIR: where Log/ goes,
    // and the settings file too unless --config names one. Empty: as the
    // program finds them (beside it, or the user's data folder).
    std::filesystem::path config;
    std::filesystem::path dataDir;
    // Why the line was refused.
    std::string problem;
};

// What the options make of the folders the program would find by itself.
ProgramFolders chosenFolders(const CommandLine& line, ProgramFolders found);

// argv without the program's name.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

// What --help prints, for the program of that name.
std::string usageText(const std::string& program = "brevanto");
// What a refused line prints on standard error: what is wrong, and where
// to look, in two lines.
std::string refusalText(const CommandLine& line, const std::string& program = "brevanto");
// What --version prints: "brevanto 1.1.7.1", as GNU programs answer.
std::string versionText(const std::string& program = "brevanto");

}  // namespace brevanto
