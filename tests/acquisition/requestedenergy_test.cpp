// The energy counted in the "Read variables only when requested by web" mode,
// with the reading thread against the simulator. The simulator's wall clock
// is frozen and moved with the program's own, so its day goes on exactly as
// far as the test steps the program's clock, and what the program counts can
// be held against what the simulator says it delivered.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "acquisition/acquisition.h"
#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/simprocess.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;

constexpr const char* kLibFaketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1";

// Variables of this process's environment, set while a child starts so that
// it inherits them, and put back as they were afterwards.
class ChildEnvironment {
public:
    using Variables = std::vector<std::pair<std::string, std::optional<std::string>>>;

    explicit ChildEnvironment(const Variables& variables) {
        for (const auto& [name, value] : variables) {
            const char* before = std::getenv(name.c_str());
            m_before.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
            set(name, value);
        }
    }
    ~ChildEnvironment() {
        for (const auto& [name, value] : m_before) {
            set(name, value);
        }
    }
    ChildEnvironment(const ChildEnvironment&) = delete;
    ChildEnvironment& operator=(const ChildEnvironment&) = delete;

private:
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

    Variables m_before;
};

// The simulator's wall clock: frozen at the moment written in a file that
// libfaketime reads at every look. The file is replaced whole, so a look
// never finds half a moment. Its steady clock runs on, for its line timing.
class FrozenSimClock {
public:
    explicit FrozenSimClock(const LocalDateTime& at) { set(at); }

    void set(const LocalDateTime& at) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d\n", at.date.year,
                      at.date.month, at.date.day, at.time.hour, at.time.minute, at.time.second);
        testing::writeFile(m_folder / "moment.new", text);
        std::filesystem::rename(m_folder / "moment.new", file());
    }

    ChildEnvironment::Variables environment() const {
        return {{"LD_PRELOAD", kLibFaketime},
                {"FAKETIME", std::nullopt},  // it would win over the file
                {"FAKETIME_TIMESTAMP_FILE", file().string()},
                {"FAKETIME_NO_CACHE", "1"},
                {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}};
    }

private:
    std::filesystem::path file() const { return m_folder / "moment"; }

    testing::TempDir m_folder;
};

// What the simulator delivered since the first "QID", in kWh, from its report.
struct Delivered {
    double solar = 0;
    double line = 0;
};

Delivered deliveredBy(testing::SimProcess& sim) {
    const std::string report = sim.command("report");
    static const std::regex kDay(R"( solar=([0-9.]+) line=([0-9.]+) )");
    Delivered total;
    for (auto day = std::sregex_iterator(report.begin(), report.end(), kDay);
         day != std::sregex_iterator(); ++day) {
        total.solar += std::stod((*day)[1]);
        total.line += std::stod((*day)[2]);
    }
    return total;
}

class RequestedEnergyTest : public ::testing::Test {
protected:
    RequestedEnergyTest() {
        linkState.setPhase(LinkPhase::Running);
        linkState.setLabelCaption("Connected");
    }

    static std::unique_ptr<testing::SimProcess> startSim(const FrozenSimClock& simClock) {
        const ChildEnvironment frozen(simClock.environment());
        return std::make_unique<testing::SimProcess>();
    }

    // Connects as the program does, once the inverter has answered "QID",
    // where the simulator's count begins; the first reading follows at once.
    void connect(bool onRequest) {
        ASSERT_EQ(link.open(sim->linkPath().string()), 0);
        ASSERT_TRUE(link.query(InverterCommand::QID).valid);
        acquisition.setOnRequestOnly(onRequest);
        acquisition.setStopReading(false);
        acquisition.startReading();
        ASSERT_TRUE(serveUntil([&] { return !steps.empty(); }));
    }

    // Both clocks move on together.
    void step(std::chrono::seconds wait) {
        clock.advance(wait);
        simClock.set(clock.now());
    }

    // The thread waits for a request; one comes after `wait`.
    void requestAfter(std::chrono::seconds wait) {
        ASSERT_TRUE(serveUntil([&] { return acquisition.suspended(); }));
        step(wait);
        const std::size_t before = steps.size();
        acquisition.wakeForWeb();
        ASSERT_TRUE(serveUntil([&] { return steps.size() > before && acquisition.suspended(); }));
    }

    bool serveUntil(const std::function<bool()>& done) { return testing::waitUntil(done, invoker); }

    // Noon on the simulator's sunny day, when the sun shines and the house
    // draws from the line.
    testing::ManualClock clock{{{2015, 3, 7}, {12, 0, 0, 0}}};
    FrozenSimClock simClock{clock.now()};
    std::unique_ptr<testing::SimProcess> sim = startSim(simClock);
    testing::RecordingPrompts prompts;
    testing::RecordingEventSink events;
    QueuedInvoker invoker;
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    Services services{clock, format, prompts, invoker, events, {}};
    LinkState linkState;
    InverterLink link{prompts, events, [this] { return linkState.connected(); }};
    CoreTimer measuring{0};
    Acquisition acquisition{services, link, linkState, measuring};
    // Each good reading's step in seconds; a failed one adds -1.
    std::vector<int> steps;
    Subscription recordSteps = acquisition.addReadingListener([this](const Reading&) {
        const InverterReadings& r = acquisition.readings();
        steps.push_back(r.MainValuesValid ? r.ElapsedSeconds : -1);
    });
};

// Two hours after noon, read every ten minutes on request: the day's values
// and the totals hold what the inverter delivered, but for the noise on the
// readings and the curves' change within ten minutes (about 2 % here; a step
// cut to five minutes would lose half).
TEST_F(RequestedEnergyTest, ReadingsTenMinutesApartCountWhatTheInverterDelivered) {
    connect(true);
    for (int reading = 0; reading < 12; ++reading) {
        requestAfter(10min);
    }
    std::vector<int> expected(13, 600);
    expected[0] = 0;
    EXPECT_EQ(steps, expected);

    const Delivered delivered = deliveredBy(*sim);
    const ComputedValues& counted = acquisition.computed();
    ASSERT_GT(delivered.solar, 0.5);
    ASSERT_GT(delivered.line, 0.5);
    EXPECT_NEAR(counted.SolarEnergy, delivered.solar, 0.05 * delivered.solar);
    EXPECT_NEAR(counted.LineEnergyAct, delivered.line, 0.05 * delivered.line);
    EXPECT_DOUBLE_EQ(counted.TotalSolar, counted.SolarEnergy);
    EXPECT_DOUBLE_EQ(counted.TotalLine, counted.LineEnergyAct);
}

// The line stalls while the thread waits: the reading after the stall stands
// for a few intervals at most, as after any fault, and the next wait counts
// whole again.
TEST_F(RequestedEnergyTest, AStalledLineInTheWaitKeepsTheCap) {
    connect(true);
    requestAfter(10min);
    ASSERT_EQ(sim->command("silent on"), "ok");
    requestAfter(10min);
    ASSERT_EQ(sim->command("silent off"), "ok");
    requestAfter(10min);
    requestAfter(10min);
    EXPECT_EQ(steps, (std::vector<int>{0, 600, -1, 300, 600}));
}

// The line stalls while the thread reads by the interval, and the box is
// checked before it answers again: the stall's hours are no energy.
TEST_F(RequestedEnergyTest, AStallBeforeTheModeIsSwitchedOnIsNoPhantomEnergy) {
    connect(false);
    ASSERT_EQ(sim->command("silent on"), "ok");
    ASSERT_TRUE(serveUntil([&] { return steps.back() == -1; }));
    step(2h);
    acquisition.setOnRequestOnly(true);
    ASSERT_TRUE(serveUntil([&] { return acquisition.suspended(); }));
    ASSERT_EQ(sim->command("silent off"), "ok");
    requestAfter(0s);
    EXPECT_EQ(steps.back(), 300);
}

}  // namespace
}  // namespace brevanto
