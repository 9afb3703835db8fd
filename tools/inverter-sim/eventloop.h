// The simulator's one loop: the PC's traffic, console commands and stop
// signals handled in turn on one thread, so nothing needs a lock. The front
// end the PC reaches the unit through is given; the unit's side of the
// serial line (the pace of the commands, the replies) is the same for all.
#pragma once

#include <deque>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "inverter-sim/dayscript.h"
#include "inverter-sim/energyledger.h"
#include "inverter-sim/framesplitter.h"
#include "inverter-sim/linepacer.h"
#include "inverter-sim/linkfrontend.h"
#include "inverter-sim/responder.h"
#include "inverter-sim/unitprofile.h"

namespace brevanto::sim {

struct LoopSetup {
    LinkFrontEnd* link = nullptr;  // the PC's way in, which "unplug" and "plug" change
    int stop = -1;                 // readable when the simulator must stop
    int console = 0;               // commands, one a line
    int answers = 1;               // one line per command
    bool paced = true;
    uint64_t seed = 1;
    UnitProfile unit{};  // which unit the simulator stands in for
    DayScript script{};  // lines the loop runs by itself, each at its time
};

class EventLoop {
public:
    explicit EventLoop(const LoopSetup& setup);

    // Until quit, end of the console's input or a stop signal. Throws
    // std::system_error if the link fails.
    void run();
    // One line on the answer channel, written at once.
    void say(std::string_view line);
    // The setters the unit has taken so far.
    const EepromWrites& eepromWrites() const { return m_responder.eepromWrites(); }

private:
    struct PendingFrame {
        std::vector<uint8_t> bytes;
        SteadyTime receivedAt;
    };

    void waitForEvents();
    void catchUp();
    void readLink(SteadyTime now);
    void answerDueFrames(SteadyTime now);
    void readConsole();
    void handleLine(std::string_view line);
    // Carries out one console command; its answer.
    std::string perform(std::string_view line);
    void runDueScript();
    void babble(SteadyTime now);
    void unplug();
    void advanceLedger();

    LoopSetup m_setup;
    Responder m_responder;
    FrameSplitter m_splitter;
    ReceiveLine m_receive;
    std::deque<PendingFrame> m_pending;
    std::vector<uint8_t> m_fromPc;
    std::string m_consoleInput;
    bool m_skippingLongLine = false;
    bool m_running = true;
    EnergyLedger m_ledger;
    bool m_babbling = false;
    SteadyTime m_nextBabble{};
    std::mt19937 m_noise;
};

}  // namespace brevanto::sim
