// The energies a subscriber sees across kills: the headless program,
// connected to the simulator and publishing to mosquitto, killed at random
// moments (between 5 and N seconds after each start) and started again.
// A subscriber records every state; the benchmark prints, for each energy,
// how many times it went back and the smallest step between two values in
// a row (the target: no step below 0).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/childprocess.h"
#include "support/fixtures.h"
#include "support/mosquittoprocess.h"
#include "support/mqttrecorder.h"
#include "support/simprocess.h"
#include "support/simsettings.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace {

namespace fs = std::filesystem;
using namespace brevanto::testing;

constexpr const char* kHeadlessProgram = BREVANTO_HEADLESS_PATH;

std::vector<nlohmann::json> statesOf(const MqttRecorder& recorder) {
    std::vector<nlohmann::json> states;
    for (const RecordedMessage& message : recorder.messages()) {
        if (message.topic.ends_with("/state")) {
            states.push_back(nlohmann::json::parse(message.payload, nullptr, false));
        }
    }
    return states;
}

}  // namespace

int main(int argc, char** argv) {
    const int trials = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int longestSeconds = argc > 2 ? std::max(6, std::atoi(argv[2])) : 75;
    MosquittoProcess broker;
    MqttRecorder recorder(broker.port());
    SimProcess sim;
    // Solar charging at 21 A into 53.20 V, and 322 W drawn on line, whatever
    // the time of day.
    if (sim.command(kChargingOnLineCommand) != "ok") {
        return 1;
    }
    TempDir folder;
    writeFile(folder / "brevanto.INI",
              std::string(kAutoConnectToCom1) +
                  "[LogIn]\nLogEnergy=1\n[Http]\nPort=0\n[MQTT]\nEnabled=1\nHost=127.0.0.1\n"
                  "Port=" +
                  std::to_string(broker.port()) +
                  "\nDiscovery=0\n[Ports]\nCOM1=" + sim.linkPath().string() + "\n");
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> lifetime(5, longestSeconds);
    for (int trial = 0; trial < trials; ++trial) {
        const std::size_t before = statesOf(recorder).size();
        ChildProcess program({kHeadlessProgram, "--data-dir", folder.path().string()},
                             {.outputFile = folder / "output.txt"});
        // Killed only once it publishes, so every trial is one a subscriber saw.
        if (!waitUntil([&] { return statesOf(recorder).size() > before; }, pauseBriefly)) {
            std::printf("trial %d: no state published\n", trial + 1);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::seconds(lifetime(random)));
        program.sendSignal(SIGKILL);
        program.waitForExit();
    }

    const std::vector<nlohmann::json> states = statesOf(recorder);
    std::printf(
        "totals across kills: %d kills, %zu states published [target: no energy ever "
        "goes back]\n",
        trials, states.size());
    for (const char* key : kPublishedEnergyKeys) {
        double smallest = std::numeric_limits<double>::infinity();
        int back = 0;
        double first = 0;
        double last = 0;
        bool seen = false;
        for (const nlohmann::json& state : states) {
            if (!state.contains(key)) {
                continue;
            }
            const double value = state[key].get<double>();
            if (seen) {
                smallest = std::min(smallest, value - last);
                back += value < last ? 1 : 0;
            } else {
                first = value;
            }
            last = value;
            seen = true;
        }
        std::printf("  %-28s from %.3f to %.3f kWh, smallest step %+.3f kWh, went back %d times\n",
                    key, first, last, seen ? smallest : 0.0, back);
    }
    return 0;
}
