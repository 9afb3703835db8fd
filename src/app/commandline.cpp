/*
 * Turns the arguments after the program's name into a CommandLine and builds the texts printed for
 * help, version and a refused line. Arguments are read left to right: --headless and --all-errors
 * set fields and may be combined in any order, while help, version or an unknown argument ends the
 * reading at once.
 */
#include "app/commandline.h"

#include "hub/programidentity.h"

namespace brevanto {

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        // Whatever was read so far is discarded: `--headless --help` gives Help, but `--bogus
        // --help` is refused, because the bad argument is met first.
        if (argument == "--help" || argument == "-h") {
            return {CommandLine::Run::Help, false, {}};
        }
        if (argument == "--version") {
            return {CommandLine::Run::Version, false, {}};
        }
        if (argument == "--headless") {
            line.run = CommandLine::Run::Headless;
        } else if (argument == "--all-errors") {
            line.allErrors = true;
        } else {
            // The leading '-' picks the wording: "-x" is an unrecognized option, "foo" an
            // unexpected argument.
            const char* what =
                argument.starts_with('-') ? "unrecognized option" : "unexpected argument";
            return {CommandLine::Run::Refused, false, std::string(what) + " '" + argument + "'"};
        }
    }
    // An empty list gives Desktop with allErrors false.
    return line;
}

std::string refusalText(const CommandLine& line) {
    // For the argument foo this prints "brevanto: unexpected argument 'foo'" and then the hint on
    // a second line.
    return "brevanto: " + line.problem + "\nTry 'brevanto --help'.\n";
}

std::string usageText() {
    return "Usage: brevanto [--headless] [--all-errors]\n"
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
           "  --help        show this text\n"
           "  --version     show the program's version\n"
           "\n"
           "The settings are brevanto.INI beside the program and the logs go to Log/\n"
           "under the working directory; an installed program, whose folder cannot\n"
           "be written, keeps both in ~/.local/share/Brevanto.\n";
}

std::string versionText() {
    return std::string("brevanto ") + kProgramVersion + "\n";
}

}  // namespace brevanto
