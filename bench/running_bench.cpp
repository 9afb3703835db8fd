// The program as it runs for months: the built window program (offscreen),
// connected to the paced simulator at one reading a second, with one client
// asking for the main page each second as a browser left on it does,
// watched for 60 s after it has settled; once with today's journal empty and
// once with a day's journal of 86,400 lines loaded at the start. Prints its
// share of one core and its resident memory for both, side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "dayjournal.h"
#include "liveprogram.h"
#include "processcpu.h"
#include "support/childprocess.h"

namespace brevanto::bench {
namespace {

using namespace std::chrono_literals;
constexpr auto kSettle = 5s;
constexpr auto kWatch = 60s;

struct Watch {
    double cpuPercent = 0;
    long residentKb = 0;
    long peakKb = 0;
    int pagesServed = 0;
    int pagesAsked = 0;
    double slowestPageMs = 0;
    long journalAtEnd = 0;
    bool connected = false;
    int exitStatus = -1;
};

// One page as a browser on it asks for it; nothing when it was not served
// (curl's exit status on standard error), else how long it took.
std::optional<double> pageSeconds(const std::string& url) {
    const auto run = testing::runToExit(
        {"curl", "-sf", "-o", "/dev/null", "-w", "%{time_total}", "--max-time", "5", url});
    if (run.exitStatus != 0) {
        std::fprintf(stderr, "bench_running: the page was not served (curl %d)\n", run.exitStatus);
        return std::nullopt;
    }
    return std::stod(run.output);
}

// One request at the start of each second of the watch, and the largest
// resident size seen.
void watchOverOneClient(LiveProgram& program, Watch& watch) {
    const auto start = std::chrono::steady_clock::now();
    for (auto second = start; second - start < kWatch; second += 1s) {
        std::this_thread::sleep_until(second);
        ++watch.pagesAsked;
        if (const auto seconds = pageSeconds(program.url())) {
            ++watch.pagesServed;
            watch.slowestPageMs = std::max(watch.slowestPageMs, *seconds * 1e3);
        }
        watch.residentKb = std::max(watch.residentKb, statusKb(program.pid(), "VmRSS"));
    }
    std::this_thread::sleep_until(start + kWatch);
}

std::optional<Watch> watchProgram(long journalLines) {
    LiveProgram program({.program = BREVANTO_PROGRAM_PATH, .journalLines = journalLines});
    if (!program.waitUntilLive()) {
        return std::nullopt;
    }
    std::this_thread::sleep_for(kSettle);
    Watch watch;
    const double cpuBefore = processCpuSeconds(program.pid());
    const auto started = std::chrono::steady_clock::now();
    watchOverOneClient(program, watch);
    const double cpu = processCpuSeconds(program.pid()) - cpuBefore;
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;
    watch.cpuPercent = 100.0 * cpu / wall.count();
    watch.peakKb = statusKb(program.pid(), "VmHWM");
    watch.exitStatus = program.stop();
    watch.journalAtEnd = todaysJournalLines(program.folder());
    watch.connected = todaysJournalShowsConnection(program.folder());
    return watch;
}

void printSideBySide(const Watch& empty, const Watch& busy) {
    std::printf(
        "60 s connected to the paced simulator, one reading a second, one page request "
        "a second (offscreen)\n");
    std::printf("target: 1 %% of one core, 60 MB\n");
    std::printf("  %-28s %14s %14ld\n", "today's journal at the start", "empty", kBusyDayLines);
    std::printf("  %-28s %12.2f %% %12.2f %%\n", "CPU, share of one core", empty.cpuPercent,
                busy.cpuPercent);
    std::printf("  %-28s %11.1f MB %11.1f MB\n", "resident, largest seen",
                empty.residentKb / 1024.0, busy.residentKb / 1024.0);
    std::printf("  %-28s %11.1f MB %11.1f MB\n", "resident, peak", empty.peakKb / 1024.0,
                busy.peakKb / 1024.0);
    std::printf("  %-28s %8d of %2d %8d of %2d\n", "pages served", empty.pagesServed,
                empty.pagesAsked, busy.pagesServed, busy.pagesAsked);
    std::printf("  %-28s %11.1f ms %11.1f ms\n", "slowest page", empty.slowestPageMs,
                busy.slowestPageMs);
    std::printf("  %-28s %14ld %14ld\n", "journal lines at the end", empty.journalAtEnd,
                busy.journalAtEnd);
    std::printf("  %-28s %14s %14s\n", "connected to the simulator",
                empty.connected ? "yes" : "NO (void)", busy.connected ? "yes" : "NO (void)");
    std::printf("  %-28s %14d %14d\n", "exit status after SIGTERM", empty.exitStatus,
                busy.exitStatus);
}

}  // namespace
}  // namespace brevanto::bench

int main() {
    using namespace brevanto::bench;
    const auto empty = watchProgram(0);
    const auto busy = watchProgram(kBusyDayLines);
    if (!empty || !busy) {
        return 1;
    }
    printSideBySide(*empty, *busy);
    return 0;
}
