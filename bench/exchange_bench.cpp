// Times whole exchanges with the paced simulator and sets them beside the
// least a 2400 baud 8N1 line allows: 10 bits a byte both ways, plus the
// 220 ms of silence that ends a read of unknown length.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <vector>

#include "linetiming.h"
#include "link/frames.h"
#include "link/inverterprotocol.h"
#include "support/recordingeventsink.h"
#include "support/simprocess.h"

namespace brevanto {
namespace {

// Each exchange is queried this many times, so `times` holds exactly `kRuns` entries and the mean
// divides by this count.
constexpr int kRuns = 10;

// One exchange to time: its command, the reply length in bytes, and whether the reply's end is
// found only by the line going silent. `exchangeMinimumMs` takes all three.
struct Exchange {
    InverterCommand command;
    int replyBytes;
    bool endsOnSilence;
};

int run() {
    testing::SimProcess sim({.pacing = true});
    testing::RecordingEventSink events;
    TComm comm;
    // The arguments 2400, 8, 0, 1 match the 2400 baud 8N1 line that the minimum is computed for.
    comm.Open(sim.linkPath().string(), 2400, 8, 0, 1);
    if (comm.LastError() != 0) {
        std::fprintf(stderr, "cannot open %s\n", sim.linkPath().c_str());
        return 1;
    }
    InverterProtocol protocol(
        comm, events, [] { return true; }, [] { return true; });

    const Exchange exchanges[] = {
        {InverterCommand::QPIGS, 110, true},
        {InverterCommand::QMOD, 5, false},
    };
    std::printf("%-6s %10s %10s %10s %12s %8s\n", "", "mean ms", "min ms", "max ms", "minimum ms",
                "ratio");
    bool allValid = true;
    for (const Exchange& exchange : exchanges) {
        std::vector<double> times;
        for (int i = 0; i < kRuns; ++i) {
            // Every run is purged first, so each query starts on the same footing as the others.
            comm.Purge();
            const auto start = std::chrono::steady_clock::now();
            const InverterReply reply = protocol.QueryInverter(exchange.command);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            // A reply that is not valid does not stop the runs. It is timed like the rest, and
            // only turns the exit status to 1 at the end.
            allValid = allValid && reply.valid;
            times.push_back(took.count());
        }
        // The printed ratio is the mean over the line's floor. For example, a 330 ms mean against
        // a 300 ms minimum prints 1.100, and 1.000 would mean no time beyond the line itself.
        const double mean = std::accumulate(times.begin(), times.end(), 0.0) / kRuns;
        const double minimum =
            exchangeMinimumMs(exchange.command, exchange.replyBytes, exchange.endsOnSilence);
        std::printf("%-6s %10.1f %10.1f %10.1f %12.1f %8.3f\n",
                    std::string(commandText(exchange.command)).c_str(), mean,
                    *std::min_element(times.begin(), times.end()),
                    *std::max_element(times.begin(), times.end()), minimum, mean / minimum);
    }
    if (!allValid) {
        std::fprintf(stderr, "some replies were not valid\n");
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace brevanto

int main() {
    return brevanto::run();
}
