// The main page under load, served by the built programs as they run at
// home: brevanto-headless and the window program (offscreen), each connected
// to the paced simulator at one reading a second, first with an empty
// journal, then with a day's journal of 86,400 lines. wrk loads the program
// and nginx serving the same bytes in turn, a few short rounds each, so both
// see the same machine; the medians, their ratio and what each request costs
// the program's main thread (the thread that also runs the window) are
// printed. Skipped, with a message, without wrk, nginx or curl.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "dayjournal.h"
#include "liveprogram.h"
#include "nginxpage.h"
#include "processcpu.h"
#include "support/childprocess.h"
#include "wrkload.h"

namespace brevanto::bench {
namespace {

constexpr int kRounds = 3;
constexpr int kRoundSeconds = 5;
// What the window's main thread may spend on one page request.
constexpr double kMainThreadTargetMs = 1.0;

struct Case {
    const char* program;
    const char* path;
    long journalLines;
};

// One server's turns: wrk's figures of each, and the program's main-thread
// CPU time across them.
struct Turns {
    std::vector<WrkFigures> runs;
    double mainThreadSeconds = 0;

    double median(double WrkFigures::*figure) const {
        std::vector<double> values;
        for (const WrkFigures& run : runs) {
            values.push_back(run.*figure);
        }
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    }
    long long requests() const {
        long long total = 0;
        for (const WrkFigures& run : runs) {
            total += run.requests;
        }
        return total;
    }
    std::string problems() const {
        std::string all;
        for (const WrkFigures& run : runs) {
            all += run.problems;
        }
        return all;
    }
};

// Runs wrk on `url` and adds its figures and the main thread's time to `turns`.
bool loadInTurn(const std::string& url, pid_t program, Turns& turns) {
    const double before = threadCpuSeconds(program, program);
    const auto figures = runWrk(url, std::to_string(kRoundSeconds) + "s");
    turns.mainThreadSeconds += threadCpuSeconds(program, program) - before;
    if (figures) {
        turns.runs.push_back(*figures);
    }
    return figures.has_value();
}

void printServer(const char* name, const Turns& turns) {
    std::printf("  %-20s %12.0f %10.2f   %s\n", name, turns.median(&WrkFigures::requestsPerSecond),
                turns.median(&WrkFigures::p99Ms), turns.problems().c_str());
}

// What the page requests cost the thread that also runs the window, and
// what it spends without them.
void printMainThread(const Turns& program, const Turns& nginx) {
    const double requests = static_cast<double>(std::max(program.requests(), 1LL));
    const double perRequestMs = program.mainThreadSeconds * 1e3 / requests;
    // The kernel counts a thread's time in clock ticks.
    const double resolutionMs = 1e3 / static_cast<double>(::sysconf(_SC_CLK_TCK)) / requests;
    const double idleMsPerSecond = nginx.mainThreadSeconds * 1e3 / (kRounds * kRoundSeconds);
    std::printf(
        "  main thread CPU per page request: %.4f ms (%.3f us, counted to %.3f us over "
        "%lld requests)   (target: %.0f ms)\n",
        perRequestMs, perRequestMs * 1e3, resolutionMs * 1e3, program.requests(),
        kMainThreadTargetMs);
    std::printf("  main thread CPU while nginx had the load: %.1f ms a second\n", idleMsPerSecond);
}

void printComparison(const Case& run, const Turns& program, const Turns& nginx) {
    const double share = program.median(&WrkFigures::requestsPerSecond) /
                         nginx.median(&WrkFigures::requestsPerSecond);
    const double p99Times = program.median(&WrkFigures::p99Ms) / nginx.median(&WrkFigures::p99Ms);
    std::printf("  %-20s %12s %10s\n", "server", "requests/s", "p99 ms");
    printServer(run.program, program);
    printServer("nginx (same bytes)", nginx);
    std::printf("  ratio %.2f of nginx's requests/s, p99 %.2f times nginx's\n", share, p99Times);
    std::printf("  target: >= 1.0 of nginx's requests/s, p99 <= nginx's\n");
    printMainThread(program, nginx);
}

bool measure(const Case& run, NginxPage& nginx) {
    LiveProgram program({.program = run.path, .journalLines = run.journalLines});
    if (!program.waitUntilLive()) {
        return false;
    }
    // The bytes wrk gets: curl, like wrk, asks for no compression.
    const testing::ProcessRun fetched = testing::runToExit({"curl", "-sf", program.url()});
    if (fetched.exitStatus != 0) {
        std::fprintf(stderr, "curl could not fetch %s: %s\n", program.url().c_str(),
                     fetched.errors.c_str());
        return false;
    }
    const std::string& page = fetched.output;
    nginx.setPage(page);
    Turns ours;
    Turns reference;
    for (int round = 0; round < kRounds; ++round) {
        if (!loadInTurn(program.url(), program.pid(), ours) ||
            !loadInTurn(nginx.url(), program.pid(), reference)) {
            return false;
        }
    }
    const int status = program.stop();
    std::printf("\n%s, today's journal %ld lines at the start; main page %zu bytes\n", run.program,
                run.journalLines, page.size());
    printComparison(run, ours, reference);
    std::printf("  journal at the end: %ld lines; connected to the simulator: %s; exit status %d\n",
                todaysJournalLines(program.folder()),
                todaysJournalShowsConnection(program.folder()) ? "yes" : "NO (figures void)",
                status);
    return true;
}

int run() {
    for (const char* tool : {"wrk", "nginx", "curl"}) {
        if (!testing::programAvailable(tool)) {
            std::printf("skipped: %s is not installed (scripts/install-deps installs it)\n", tool);
            return 0;
        }
    }
    NginxPage nginx;
    if (!nginx.start()) {
        return 1;
    }
    std::printf(
        "the main page under wrk -t2 -c%d from %d loopback addresses, %d connections "
        "each; %d rounds of %d s on the program, each followed by one on nginx; medians "
        "of the rounds. Other load on the machine shows in the figures.\n",
        kWrkConnections, kWrkClientAddresses, kWrkConnections / kWrkClientAddresses, kRounds,
        kRoundSeconds);
    const std::vector<Case> cases = {
        {"brevanto-headless", BREVANTO_HEADLESS_PATH, 0},
        {"brevanto-headless", BREVANTO_HEADLESS_PATH, kBusyDayLines},
#ifdef BREVANTO_PROGRAM_PATH
        {"brevanto (offscreen)", BREVANTO_PROGRAM_PATH, 0},
        {"brevanto (offscreen)", BREVANTO_PROGRAM_PATH, kBusyDayLines},
#endif
    };
    int failed = 0;
    for (const Case& one : cases) {
        if (!measure(one, nginx)) {
            std::printf("\n%s, today's journal %ld lines: no figures (see above)\n", one.program,
                        one.journalLines);
            ++failed;
        }
    }
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace brevanto::bench

int main() {
    return brevanto::bench::run();
}
