/*
 * Reads the command line left to right into a CommandLine, then turns it into folders and printed
 * texts. parseCommandLine stops at the first --help, --version or refused argument, so no later
 * argument is looked at. chosenFolders then applies --data-dir and --config to the folders the
 * program found by itself. The three text functions give what main prints for help, version and a
 * refusal.
 */
#include "runtime/commandline.h"

#include "hub/programidentity.h"
#include "store/programfolders.h"

namespace brevanto {

namespace {

// "--config FILE" or "--config=FILE": the value, from the next argument when
// it is not joined; empty when the option is missing it.
std::string optionValue(const std::vector<std::string>& arguments, std::size_t& at,
                        std::string_view option) {
    const std::string& argument = arguments[at];
    // In the joined form, "--config=" with nothing after the sign yields an empty value, which the
    // caller refuses.
    if (argument.size() > option.size() && argument[option.size()] == '=') {
        return argument.substr(option.size() + 1);
    }
    // In the separate form, the next argument is taken whatever it is, and `at` moves past it so
    // the loop does not read it again. "--config" as the last argument yields an empty value.
    if (at + 1 < arguments.size()) {
        return arguments[++at];
    }
    return {};
}

bool isOption(const std::string& argument, std::string_view option) {
    // The '=' check keeps a longer word such as "--configs" from matching "--config", so it falls
    // through to "unrecognized option".
    return argument == option || (argument.starts_with(option) && argument.size() > option.size() &&
                                  argument[option.size()] == '=');
}

CommandLine refused(std::string problem) {
    CommandLine line;
    line.run = CommandLine::Run::Refused;
    line.problem = std::move(problem);
    return line;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // Help is returned at once, dropping anything parsed before it: "--help --bogus" gives
        // Help, while "--bogus --help" is refused at "--bogus".
        if (argument == "--help" || argument == "-h") {
            CommandLine help;
            help.run = CommandLine::Run::Help;
            return help;
        }
        if (argument == "--version") {
            CommandLine version;
            version.run = CommandLine::Run::Version;
            return version;
        }
        if (argument == "--headless") {
            line.run = CommandLine::Run::Headless;
        } else if (argument == "--all-errors") {
            line.allErrors = true;
        } else if (isOption(argument, "--config") || isOption(argument, "--data-dir")) {
            // A repeated option overwrites the earlier value, so the last one counts.
            const bool config = isOption(argument, "--config");
            const std::string value =
                optionValue(arguments, at, config ? "--config" : "--data-dir");
            if (value.empty()) {
                return refused(std::string("option '") + (config ? "--config" : "--data-dir") +
                               "' needs " + (config ? "a file" : "a folder"));
            }
            (config ? line.config : line.dataDir) = value;
        } else {
            // Anything starting with '-' reads as an option, so "-x" is an unrecognized option and
            // "log" is an unexpected argument.
            const char* what =
                argument.starts_with('-') ? "unrecognized option" : "unexpected argument";
            return refused(std::string(what) + " '" + argument + "'");
        }
    }
    return line;
}

ProgramFolders chosenFolders(const CommandLine& line, ProgramFolders found) {
    if (!line.dataDir.empty()) {
        // A relative folder is made absolute against the current directory, and the settings file
        // moves into it under its own name. For example, "--data-dir data" run from /home/u, with
        // a found file named brevanto.INI, gives /home/u/data/brevanto.INI.
        found.workingDirectory = std::filesystem::absolute(line.dataDir);
        found.settingsFile = found.workingDirectory / found.settingsFile.filename();
        found.inDataFolder = true;
    }
    if (!line.config.empty()) {
        // Applied after the data folder, so --config names the settings file even when --data-dir
        // is given too.
        found.settingsFile = std::filesystem::absolute(line.config);
    }
    return found;
}

std::string refusalText(const CommandLine& line, const std::string& program) {
    return program + ": " + line.problem + "\nTry '" + program + " --help'.\n";
}

std::string usageText(const std::string& program) {
    return "Usage: " + program +
           " [--headless] [--all-errors] [--config FILE] [--data-dir DIR]\n"
           "Monitors a PIP 4048MS solar inverter on its serial line: live readings,\n"
           "daily logs, a web page, mails and MQTT.\n"
           "\n"
           "  --headless    run without a window or tray icon: connect at start and\n"
           "                after every loss whatever AutoConnect and AutoReConnect\n"
           "                say; every journal line also goes to standard error;\n"
           "                questions take their default answer; the web page and\n"
           "                MQTT are the program's interface. SIGTERM ends it with\n"
           "                every file written.\n"
           "  --all-errors  write every communication error to the journal, as\n"
           "                the settings' \"Display all errors on log\" box does\n"
           "  --config FILE the settings file to use\n"
           "  --data-dir DIR\n"
           "                the folder Log/ goes under, and the settings file too\n"
           "                (DIR/brevanto.INI) unless --config names one; made when\n"
           "                missing. One program runs on a folder at a time.\n"
           "  --help        show this text\n"
           "  --version     show the program's version\n"
           "\n"
           "Without those options the settings are brevanto.INI beside the program\n"
           "and the logs go to Log/ under the working directory; an installed\n"
           "program, whose folder cannot be written, keeps both in\n"
           "~/.local/share/Brevanto.\n";
}

std::string versionText(const std::string& program) {
    return program + " " + kProgramVersion + "\n";
}

}  // namespace brevanto
