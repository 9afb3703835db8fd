// The simulator's count of EEPROM writes, as a test of a monitor's setting
// path reads it: setters over the line, the count from the console while it
// runs and from standard error once it has ended, however it ends.
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "link/frames.h"
#include "tools/serialclient.h"
#include "tools/simwitherrors.h"

namespace brevanto::testing {
namespace {

TEST(InverterSimEeprom, CountsTheSettersTakenOverTheLineAndLeavesTheCountAtTheEnd) {
    struct Case {
        const char* how;
        void (*end)(SimWithErrors&);
    };
    const Case cases[] = {
        {"quit", [](SimWithErrors& sim) { EXPECT_EQ(sim.command("quit"), "ok"); }},
        {"end of input", [](SimWithErrors& sim) { sim.closeInput(); }},
        {"SIGTERM", [](SimWithErrors& sim) { sim.sendSignal(SIGTERM); }},
        {"SIGINT", [](SimWithErrors& sim) { sim.sendSignal(SIGINT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        SimWithErrors sim({"--firmware", "terse"});
        SerialClient port(sim.linkPath());
        const auto ask = [&](std::string_view command) {
            port.sendCommand(command);
            return port.readReply();
        };
        EXPECT_EQ(sim.command("eeprom"), "eeprom writes=0 unchanged=0");
        EXPECT_EQ(ask("POP01"), replyFrame("ACK"));
        EXPECT_EQ(ask("POP01"), replyFrame("ACK"));
        EXPECT_EQ(ask("POP03"), replyFrame("NAK"));
        EXPECT_EQ(ask("QMUCHGCR"), replyFrame("NAK"));
        // Frames are answered in turn, so a reply to the ignored setter
        // would come before the serial number.
        port.sendCommand("MUCHGC030");
        EXPECT_EQ(ask("QID"), replyFrame("92932004102453"));
        EXPECT_EQ(sim.command("panel battery_type 1"), "ok");
        EXPECT_EQ(sim.command("eeprom"), "eeprom writes=2 unchanged=1");
        c.end(sim);
        const SimWithErrors::Ending ending = sim.waitForEnd();
        EXPECT_EQ(ending.exitStatus, 0);
        EXPECT_EQ(ending.errors, "eeprom writes=2 unchanged=1\n");
    }
}

}  // namespace
}  // namespace brevanto::testing
