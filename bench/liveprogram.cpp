#include "liveprogram.h"

#include <csignal>
#include <cstdio>

#include "dayjournal.h"
#include "e2e/todaysfiles.h"
#include "support/freeport.h"
#include "support/simsettings.h"
#include "support/waituntil.h"

namespace brevanto::bench {
namespace {

using namespace std::chrono_literals;

// A window program loading a full day's journal may take a while to serve.
constexpr auto kStartGuard = 60s;
// Saving a full day's journal at the end takes well under this.
constexpr auto kEndGuard = 30s;

// `-sf` makes curl fail on an HTTP error, and `--max-time 2` keeps one hung request from holding a
// poll longer than two seconds.
bool pageAnswers(const std::string& url) {
    return testing::runToExit({"curl", "-sf", "-o", "/dev/null", "--max-time", "2", url})
               .exitStatus == 0;
}

}  // namespace

// The port is taken before the INI is written, because the INI carries the port. `COM1` is mapped
// to the simulator's link.
LiveProgram::LiveProgram(const Options& options) : m_port(testing::unusedPort()) {
    testing::writeFile(m_folder / "brevanto.INI",
                       std::string(testing::kAutoConnectToCom1) +
                           "[LogIn]\nLogEvent=1\n[Http]\nPort=" + std::to_string(m_port) +
                           "\n[Ports]\nCOM1=" + m_sim.linkPath().string() + "\n");
    // A journal of 0 lines writes nothing, so the program starts the day with an empty event file;
    // the journal is written before the process starts, so the program finds it when it starts.
    if (options.journalLines > 0) {
        writeTodaysJournal(m_folder.path(), options.journalLines);
    }
    // The program runs from a copy in the folder, which is also its working directory. Any earlier
    // copy there is overwritten.
    const std::filesystem::path copy = m_folder / options.program.filename().string();
    std::filesystem::copy_file(options.program, copy,
                               std::filesystem::copy_options::overwrite_existing);
    m_process = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{copy.string()},
        testing::ChildProcess::Options{.workingDirectory = m_folder.path(),
                                       .environment = {{"QT_QPA_PLATFORM", "offscreen"}},
                                       .outputFile = m_folder / "output.txt",
                                       .endSignal = SIGTERM});
}

bool LiveProgram::waitUntilLive() {
    const auto firstRow =
        m_folder.path() / testing::todaysLogFile("LogVariables", "BasicLog_", ".csv");
    // Both conditions must hold at once: the row file shows that readings are logged, and the page
    // answering shows that the web server is up.
    const bool live =
        testing::waitUntil([&] { return std::filesystem::exists(firstRow) && pageAnswers(url()); },
                           testing::pauseBriefly, kStartGuard);
    if (!live) {
        std::fprintf(stderr, "the program did not come up:\n%s\n",
                     testing::readFile(m_folder / "output.txt").c_str());
    }
    return live;
}

std::string LiveProgram::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

int LiveProgram::stop() {
    m_process->sendSignal(SIGTERM);
    const auto status = m_process->waitForExit(kEndGuard);
    // An empty status means the program was still running after kEndGuard; it is then killed, and
    // the result of `kill()` is returned instead.
    return status ? *status : m_process->kill();
}

}  // namespace brevanto::bench
