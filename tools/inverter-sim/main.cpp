// brevanto-sim: a simulated inverter on a pseudo-terminal, behind a network
// bridge or on a stand-in for its USB port, for trying Brevanto without
// hardware and for the tests of its links.
#include <chrono>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "inverter-sim/consolecommand.h"
#include "inverter-sim/dayscript.h"
#include "inverter-sim/eepromwrites.h"
#include "inverter-sim/eventloop.h"
#include "inverter-sim/hidstandin.h"
#include "inverter-sim/simoptions.h"
#include "inverter-sim/stopsignals.h"
#include "inverter-sim/tcpbridge.h"
#include "inverter-sim/terminalfrontend.h"

namespace {

using namespace brevanto::sim;

// Exit codes: 2 for bad arguments or an unusable script, 1 when the simulator cannot start or
// fails while running.
constexpr int kExitBadArguments = 2;
constexpr int kExitCannotRun = 1;

// The script's lines, each a command the console would take; nothing when
// it cannot be used, said on standard error.
std::optional<std::vector<ScriptLine>> loadScript(const std::string& path) {
    // Binary, so the parser sees the bytes as stored, line endings included.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // An empty file inserts no characters, which sets failbit, so it is reported as unreadable
    // too.
    if (!file.is_open() || !(text << file.rdbuf())) {
        std::cerr << "brevanto-sim: cannot read the script " << path << '\n';
        return std::nullopt;
    }
    auto parsed = parseDayScript(text.str());
    if (const auto* error = std::get_if<ScriptError>(&parsed)) {
        std::cerr << "brevanto-sim: " << path << ": " << error->message << '\n';
        return std::nullopt;
    }
    auto& lines = std::get<std::vector<ScriptLine>>(parsed);
    // Each line is checked as a console command now, so a bad line stops startup before the loop
    // runs, not at its time in the day.
    for (const ScriptLine& line : lines) {
        const ConsoleLine command = parseConsoleLine(line.command);
        if (const auto* rejected = std::get_if<Rejected>(&command)) {
            std::cerr << "brevanto-sim: " << path << ": '" << line.command
                      << "': " << rejected->reason << '\n';
            return std::nullopt;
        }
    }
    return std::move(lines);
}

// Wall-clock seconds since the epoch, with the fraction kept; the script is given the moment it
// was loaded.
double epochNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::unique_ptr<LinkFrontEnd> makeFrontEnd(const SimOptions& options) {
    if (options.tcp) {
        return std::make_unique<TcpBridge>(*options.tcp, options.pacing, options.seed);
    }
    if (options.hid) {
        return std::make_unique<HidStandIn>(*options.hid, options.pacing);
    }
    return std::make_unique<TerminalFrontEnd>(options.linkPath, options.pacing);
}

int simulate(const SimOptions& options) {
    DayScript script;
    // An empty path means no script, so the default DayScript is kept.
    if (!options.scriptPath.empty()) {
        auto lines = loadScript(options.scriptPath);
        if (!lines) {
            return kExitBadArguments;
        }
        script = DayScript(std::move(*lines), epochNow());
    }
    try {
        // Declared before the loop, which holds link.get() and stop.fd(); objects are destroyed in
        // reverse order, so both outlive the loop.
        const StopSignals stop;
        const std::unique_ptr<LinkFrontEnd> link = makeFrontEnd(options);
        EventLoop loop(LoopSetup{.link = link.get(),
                                 .stop = stop.fd(),
                                 .paced = options.pacing,
                                 .seed = options.seed,
                                 .unit = options.unit,
                                 .script = std::move(script)});
        // Said only once the front end is constructed, so whoever waits for the ready line finds
        // the address already in use.
        loop.say("ready " + link->address());
        loop.run();
        // However it ended, the count is left where a test or an owner can
        // read it once the simulator is gone.
        std::cerr << eepromWritesLine(loop.eepromWrites()) << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "brevanto-sim: " << error.what() << '\n';
        return kExitCannotRun;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program name.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const ParsedArguments parsed = parseArguments(arguments);
    // An argument error goes to standard error with the usage line; help and version go to
    // standard output and exit with 0.
    if (const auto* error = std::get_if<ArgumentError>(&parsed)) {
        std::cerr << "brevanto-sim: " << error->message << '\n' << usageLine() << '\n';
        return kExitBadArguments;
    }
    if (std::holds_alternative<ShowHelp>(parsed)) {
        std::cout << helpText();
        return 0;
    }
    if (std::holds_alternative<ShowVersion>(parsed)) {
        std::cout << versionText();
        return 0;
    }
    return simulate(std::get<SimOptions>(parsed));
}
