// What a subscriber has seen of the energies never goes back, however the
// program ends: Home Assistant takes a drop for a meter's reset and counts
// the energy again, and Prometheus' increase() does the same.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/childprocess.h"
#include "support/fixtures.h"
#include "support/mosquittoprocess.h"
#include "support/mqttrecorder.h"
#include "support/simprocess.h"
#include "support/simsettings.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;
using testing::TempDir;

constexpr const char* kHeadlessProgram = BREVANTO_HEADLESS_PATH;

struct Published {
    std::vector<nlohmann::json> states;

    // How many states hold `key`.
    std::size_t with(const char* key) const {
        std::size_t count = 0;
        for (const nlohmann::json& state : states) {
            count += state.contains(key) ? 1 : 0;
        }
        return count;
    }
};

Published statesOf(const testing::MqttRecorder& recorder) {
    Published published;
    for (const testing::RecordedMessage& message : recorder.messages()) {
        if (message.topic.ends_with("/state")) {
            published.states.push_back(nlohmann::json::parse(message.payload, nullptr, false));
        }
    }
    return published;
}

TEST(TotalsAcrossKills, NoEnergyASubscriberSawGoesBackAfterAKill) {
    testing::MosquittoProcess broker;
    testing::MqttRecorder recorder(broker.port());
    testing::SimProcess sim;
    // Solar charging at 21 A into 53.20 V, and 322 W drawn on line, whatever
    // the time of day: both totals grow within a checkpoint.
    ASSERT_EQ(sim.command(testing::kChargingOnLineCommand), "ok");
    TempDir folder;
    testing::writeFile(folder / "brevanto.INI",
                       std::string(testing::kAutoConnectToCom1) +
                           "[LogIn]\nLogEnergy=1\n[Http]\nPort=0\n[MQTT]\nEnabled=1\n"
                           "Host=127.0.0.1\nPort=" +
                           std::to_string(broker.port()) +
                           "\nDiscovery=0\n[Ports]\nCOM1=" + sim.linkPath().string() + "\n");
    // The first run lasts past a checkpoint, so that the totals published
    // have moved on from those read at the start; the others are killed
    // a few readings in, between two checkpoints.
    const auto checkpointed = [&](double firstTotal) {
        const Published published = statesOf(recorder);
        return !published.states.empty() &&
               published.states.back().value("solar_energy_total", 0.0) > firstTotal;
    };
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const std::size_t before = statesOf(recorder).with("solar_energy_total");
        ChildProcess program({kHeadlessProgram, "--data-dir", folder.path().string()},
                             {.outputFile = folder / ("output" + std::to_string(run) + ".txt")});
        ASSERT_TRUE(testing::waitUntil(
            [&] { return statesOf(recorder).with("solar_energy_total") >= before + 3; },
            testing::pauseBriefly))
            << testing::readFile(folder / ("output" + std::to_string(run) + ".txt"));
        if (run == 0) {
            const double first = statesOf(recorder).states.back().value("solar_energy_total", 0.0);
            ASSERT_TRUE(testing::waitUntil([&] { return checkpointed(first); },
                                           testing::pauseBriefly, std::chrono::seconds(90)));
        }
        program.sendSignal(SIGKILL);
        program.waitForExit();
    }

    const Published published = statesOf(recorder);
    for (const char* key : testing::kPublishedEnergyKeys) {
        double seen = 0;
        for (const nlohmann::json& state : published.states) {
            if (!state.contains(key)) {
                continue;
            }
            const double value = state[key].get<double>();
            EXPECT_GE(value, seen) << key;
            seen = std::max(seen, value);
        }
    }
    EXPECT_GT(published.states.back().value("solar_energy_total", 0.0), 0.0);
}

}  // namespace
}  // namespace brevanto
