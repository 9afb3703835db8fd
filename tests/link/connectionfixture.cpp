/*
 * Builds the connection manager against a link, link state, event sink and five timers owned by
 * the fixture, with hooks that only count or record what the manager asks of them. Each port
 * number maps to a file under a temporary directory, and that file exists only while a simulator
 * process is placed there. Tests can therefore choose which ports answer, stay silent, vanish or
 * are held open by a second link. The tick and event helpers let tests drive the watchdog by hand
 * and read back the lines written since the last take.
 */
#include "connectionfixture.h"

namespace brevanto::testing {

// The header declares manager after every member it is given or whose address its lambdas reach
// through this, so all of them are constructed first. The settings lambda returns a copy on each
// call, so a test may change settings after construction and before it connects.
ConnectionFixture::ConnectionFixture()
    : manager(
          link, linkState, events,
          [this] {
              // Maps every number from kFirstPort to kLastPort inclusive, e.g. 3 to <dir>/ttyCOM3,
              // so no port number is left unmapped.
              std::map<int, std::string> paths;
              for (int n = PortMap::kFirstPort; n <= PortMap::kLastPort; ++n) {
                  paths[n] = portPath(n);
              }
              return PortMap(std::move(paths));
          },
          [this] { return settings; },
          ConnectionTimers{timer, timer1, timer3, timerConnect, timerOff},
          ConnectionHooks{
              .startReading = [this] { ++readingStarts; },
              .setStopReading = [this](bool stop) { stopReading = stop; },
              .updateDisplay = [this] { ++displayUpdates; },
              .loopCount = [this] { return loopCount; },
              .offTimerArmed = [this] { return offTimerArmed; },
          }) {}

// Joins the fixture's temporary directory with ttyCOM and the number, e.g. 12 gives
// <dir>/ttyCOM12.
std::string ConnectionFixture::portPath(int portNumber) const {
    return (dir / ("ttyCOM" + std::to_string(portNumber))).string();
}

SimProcess& ConnectionFixture::placeSimulator(int portNumber) {
    // Erasing first destroys any earlier simulator at this port before the new one is created on
    // the same path. Plain assignment would start the new process while the old one still existed.
    sims.erase(portNumber);
    auto& sim = sims[portNumber];
    sim = std::make_unique<SimProcess>(SimProcess::Options{.linkPath = portPath(portNumber)});
    return *sim;
}

SimProcess& ConnectionFixture::placeSilentSimulator(int portNumber) {
    SimProcess& sim = placeSimulator(portNumber);
    // The silent simulator still creates the device, so a connect finds the port but gets no
    // inverter answer; the simulator must acknowledge the command with ok.
    EXPECT_EQ(sim.command("silent on"), "ok");
    return sim;
}

void ConnectionFixture::unplug(int portNumber) {
    // at throws if nothing was placed at this port; the simulator must acknowledge quit and exit
    // with status 0 before its entry is dropped.
    SimProcess& sim = *sims.at(portNumber);
    EXPECT_EQ(sim.command("quit"), "ok");
    EXPECT_EQ(sim.waitForExit(), 0);
    sims.erase(portNumber);
}

void ConnectionFixture::holdPort(int portNumber) {
    // The holding link's connected check always returns true, and it is kept in m_holders, so the
    // port stays open until the fixture is destroyed. A failed open ends only this helper, through
    // the fatal assertion.
    auto& holder = m_holders.emplace_back(
        std::make_unique<InverterLink>(prompts, events, [] { return true; }));
    ASSERT_EQ(holder->open(portPath(portNumber)), 0);
}

bool ConnectionFixture::portFree(int portNumber) const {
    // Answers with portExists on the fixture's own link for COMn's path.
    return link.portExists(portPath(portNumber));
}

void ConnectionFixture::connectInTestMode() {
    // Checking the test box first makes ConnectInverter connect without opening a port. Clearing
    // events afterwards leaves later reads with only what follows the connect.
    linkState.setTestChecked(true);
    manager.ConnectInverter();
    ASSERT_TRUE(linkState.connected());
    events.clear();
}

void ConnectionFixture::schedulerTick() {
    // With Timer disabled, as after any disconnect, a tick does nothing at all.
    if (!timer.enabled()) {
        return;
    }
    // The watchdog runs before the loop count is noted, so it compares against the count noted at
    // the previous tick; an empty loopCount notes nothing.
    manager.ReconnectWatchdog();
    if (loopCount) {
        manager.setLastLoopCount(*loopCount);
    }
}

int ConnectionFixture::stalledTicksUntilDisconnect(int limit) {
    // Ticks count from 1 and loopCount is never advanced here, so every tick is a stalled one; 0
    // means the link held for all limit ticks.
    for (int ticks = 1; ticks <= limit; ++ticks) {
        schedulerTick();
        if (!linkState.connected()) {
            return ticks;
        }
    }
    return 0;
}

std::vector<std::string> ConnectionFixture::takeEvents() {
    // Copies, then clears, so each call returns only the lines written since the previous take or
    // clear.
    std::vector<std::string> taken = events.messages();
    events.clear();
    return taken;
}

std::vector<std::string> ConnectionFixture::notFoundLines(int first, int last) {
    std::vector<std::string> lines;
    // Two lines per port, in port order; (1, 11) gives 22 lines.
    for (int n = first; n <= last; ++n) {
        lines.push_back("Trying port COM" + std::to_string(n) + "...");
        lines.push_back("Port COM" + std::to_string(n) + " Not Found.");
    }
    return lines;
}

std::string ConnectionFixture::absentLine(int portNumber) const {
    // For 1 this gives "COM1 is <dir>/ttyCOM1, which does not exist: ...", naming COM1 once more
    // in the advice.
    const std::string name = "COM" + std::to_string(portNumber);
    return name + " is " + portPath(portNumber) +
           ", which does not exist: check the cable, or map " + name +
           " to the right device in the [Ports] section of brevanto.INI.";
}

}  // namespace brevanto::testing
