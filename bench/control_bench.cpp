// Times a change of the unit's settings on the paced simulator's serial
// line, from the slow lane's command to the read-back that confirms it, for
// a setter of each kind on the ratings and on the flags. Each of the two
// exchanges ends in the line's 220 ms of silence, and the ratings' reply is
// long: a change delays the next cycle by about a second at most.
#include <chrono>
#include <cstdio>
#include <string>

#include "acquisition/slowlane.h"
#include "control/invertercontrol.h"
#include "platform/clock.h"
#include "platform/queuedinvoker.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/simprocess.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

using Millis = std::chrono::duration<double, std::milli>;

struct Asked {
    const char* name;
    SettingChange change;
};

int run() {
    testing::SimProcess sim({.pacing = true});
    testing::TempDir folder;
    testing::RecordingPrompts prompts;
    testing::RecordingEventSink events;
    QueuedInvoker mainThread;
    SystemClock clock;
    const DateTimeFormat format = DateTimeFormat::fromEnvironment();
    const Services services{clock, format, prompts, mainThread, events, folder.path()};
    LinkState linkState;
    linkState.setPhase(LinkPhase::Running);
    InverterLink link(prompts, events, [&] { return linkState.connected(); });
    if (link.open(sim.address()) != 0) {
        std::fprintf(stderr, "cannot open %s\n", sim.address().c_str());
        return 1;
    }
    InverterKnowledge knowledge(services);
    SlowLane lane(services, link, linkState, knowledge);
    InverterControl control(services, knowledge, linkState, lane,
                            folder / InverterControl::kLedgerFile);
    control.configure({true, 100, PriorityCodes::Standard});
    // What the unit holds, and every question of a connect out of the way.
    if (!testing::runBesideInbox([&] { lane.run(true, false); }, mainThread,
                                 std::chrono::seconds(60))) {
        return 1;
    }
    std::optional<ControlRecord> outcome;
    const auto subscription =
        control.addRecordListener([&](const ControlRecord& record) { outcome = record; });

    const Asked asked[] = {
        {"output priority (POP01, QPIRI back)", {Setter::OutputPriority, 1}},
        {"charging current (MCHGC030, QPIRI back)", {Setter::ChargingCurrent, 30}},
        {"float voltage (PBFT54.0, QPIRI back)", {Setter::FloatVoltage, 540}},
        {"buzzer (PEa, QFLAG back)", {Setter::Flag, 1, 'a'}},
    };
    std::printf("%-42s %10s %10s\n", "change", "line ms", "outcome");
    for (const Asked& a : asked) {
        outcome.reset();
        if (control.request(a.change, ControlOrigin::Window)) {
            std::fprintf(stderr, "%s: stopped before the line\n", a.name);
            return 1;
        }
        const auto before = lane.lineTime();
        // Between cycles: only the queued command and its read-back go out.
        if (!testing::runBesideInbox([&] { lane.run(false, false); }, mainThread)) {
            return 1;
        }
        const double took = Millis(lane.lineTime() - before).count();
        std::printf("%-42s %10.1f %10s\n", a.name, took,
                    outcome && outcome->outcome == ControlOutcome::Confirmed ? "confirmed" : "?");
    }
    std::printf("%s\n", sim.command("eeprom").c_str());
    return 0;
}

}  // namespace
}  // namespace brevanto

int main() {
    return brevanto::run();
}
