// Times whole measurement cycles against the paced simulator, beside the least
// the serial line allows ("QPIGS" and "QMOD" with the silence that ends the
// first), then the slow lane that follows each cycle on its own, for a PIP
// 4048MS and a larger unit on the serial line, and for the PIP 4048MS behind
// a network bridge on loopback and on the USB port's stand-in (whose replies
// end at their CR, not at the silence), and the longest stretch the main
// thread spends in a cycle's or a lane's hand-overs.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/inverterknowledge.h"
#include "acquisition/measurementcycle.h"
#include "acquisition/slowlane.h"
#include "linetiming.h"
#include "link/frames.h"
#include "platform/clock.h"
#include "platform/queuedinvoker.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/simprocess.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using Millis = std::chrono::duration<double, std::milli>;
constexpr int kCycles = 8;

// Serves the main thread until `done`, and says how long the longest batch
// of handed-over work held it.
double serveTimed(QueuedInvoker& mainThread, const std::atomic<bool>& done) {
    double longest = 0;
    while (!done) {
        mainThread.runUntil([&] { return done.load(); }, std::chrono::milliseconds(1));
        const auto start = std::chrono::steady_clock::now();
        if (mainThread.runPending() > 0) {
            longest = std::max(longest, Millis(std::chrono::steady_clock::now() - start).count());
        }
    }
    return longest;
}

// One unit's cycles: the measurement alone against the line's least, then
// the slow lane that follows it (the warnings every cycle, the second PV
// string where the unit has one) timed on its own, after a first lane that
// asked everything, as after a connect.
int runUnit(const char* unit, const char* overName, std::vector<std::string> serveOver) {
    testing::SimProcess sim(
        {.pacing = true, .serveOver = std::move(serveOver), .extraArguments = {"--unit", unit}});
    testing::RecordingPrompts prompts;
    testing::RecordingEventSink events;
    QueuedInvoker mainThread;
    SystemClock clock;
    const DateTimeFormat format = DateTimeFormat::fromEnvironment();
    const Services services{clock, format, prompts, mainThread, events, {}};
    LinkState linkState;
    linkState.setPhase(LinkPhase::Running);
    InverterLink link(prompts, events, [&] { return linkState.connected(); });
    link.setShowAllErrors(true);
    if (link.open(sim.address()) != 0) {
        std::fprintf(stderr, "cannot open %s\n", sim.address().c_str());
        return 1;
    }
    MeasurementCycle cycle(services, link, linkState);
    InverterKnowledge knowledge(services);
    SlowLane lane(services, link, linkState, knowledge);
    cycle.timeBase().restart();
    const InverterReadings& readings = cycle.readings();

    // What runs on the reading thread, timed there, while this thread
    // serves the hand-overs as the main thread does.
    const auto onReadingThread = [&](const std::function<void()>& work, double& tookMs) {
        std::atomic<bool> done{false};
        std::thread reader([&] {
            const auto start = std::chrono::steady_clock::now();
            work();
            tookMs = Millis(std::chrono::steady_clock::now() - start).count();
            done = true;
        });
        const double held = serveTimed(mainThread, done);
        reader.join();
        return held;
    };
    double connectLaneMs = 0;
    onReadingThread([&] { lane.run(true, false); }, connectLaneMs);

    const double minimum = exchangeMinimumMs(InverterCommand::QPIGS, 110, true) +
                           exchangeMinimumMs(InverterCommand::QMOD, 5, false);
    std::printf("unit %s over %s: the lane after the connect took %.1f ms\n", unit, overName,
                connectLaneMs);
    std::printf("%-6s %10s %10s %8s %10s %12s %18s\n", "cycle", "took ms", "minimum", "ratio",
                "lane ms", "ratio w/lane", "main held ms");
    double total = 0;
    double totalLane = 0;
    double longestHeld = 0;
    for (int i = 1; i <= kCycles; ++i) {
        double took = 0;
        double laneMs = 0;
        const double held = onReadingThread([&] { cycle.ReadInverter(); }, took);
        const double laneHeld = onReadingThread([&] { lane.run(true, false); }, laneMs);
        total += took;
        totalLane += laneMs;
        longestHeld = std::max({longestHeld, held, laneHeld});
        std::printf("%-6d %10.1f %10.1f %8.3f %10.1f %12.3f %18.3f\n", i, took, minimum,
                    took / minimum, laneMs, (took + laneMs) / minimum, std::max(held, laneHeld));
    }
    std::printf("mean   %10.1f %10.1f %8.3f %10.1f %12.3f   longest hold %.3f ms\n",
                total / kCycles, minimum, total / kCycles / minimum, totalLane / kCycles,
                (total + totalLane) / kCycles / minimum, longestHeld);
    std::printf(
        "target: the measurement's ratio at most 1.05; the main thread held under 1 ms\n\n");
    if (!readings.MainValuesValid || !readings.StatusValid || !knowledge.facts().warnings) {
        std::fprintf(stderr, "the last cycle or lane did not read\n");
        return 1;
    }
    return 0;
}

int run() {
    for (const char* unit : {"pip4048ms", "large"}) {
        if (const int failed = runUnit(unit, "the serial line", {}); failed != 0) {
            return failed;
        }
    }
    if (const int failed = runUnit("pip4048ms", "a bridge on loopback", {"--tcp", "0"});
        failed != 0) {
        return failed;
    }
    testing::TempDir usb;
    return runUnit("pip4048ms", "the USB stand-in", {"--hid", usb.path().string()});
}

}  // namespace
}  // namespace brevanto

int main() {
    return brevanto::run();
}
