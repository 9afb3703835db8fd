// The simulator on its USB stand-in: the tree a program finds the unit in,
// and the reports it exchanges with the node.
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "inverter-sim/linepacer.h"
#include "link/frames.h"
#include "support/simprocess.h"
#include "support/tempdir.h"
#include "tools/hidclient.h"

namespace brevanto::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// The text set with the qpigs console command; its framed reply spans several reports.
const std::string kPayload =
    "230.0 50.0 230.0 50.0 0322 0205 005 422 53.20 012 100 0056 0021 224.7 53.45 00000 "
    "00010110 00 00 00473 010";

// Where a node's uevent file sits under the temporary tree's sys/class/hidraw.
fs::path ueventOf(const TempDir& dir, const std::string& node) {
    return dir / "sys" / "class" / "hidraw" / node / "device" / "uevent";
}

// The leading newline lets the first line match, and the trailing one demands the whole line. So
// "HID_UNIQ=" matches only an empty value, not "HID_UNIQ=x".
bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}

// Reports read until one holds the CR, each checked to be eight bytes.
Bytes readReplyReports(HidClient& client) {
    Bytes bytes;
    // Stops after the first report holding the CR. Its padding zeros are kept, so the result is
    // always whole reports.
    while (std::find(bytes.begin(), bytes.end(), kCarriageReturn) == bytes.end()) {
        const Bytes report = client.readReport();
        EXPECT_EQ(report.size(), 8u);
        bytes.insert(bytes.end(), report.begin(), report.end());
    }
    return bytes;
}

// The reply as its reports carry it: zeros after it up to the report's end.
Bytes padded(Bytes reply) {
    // Rounds up to a multiple of eight: 3 bytes become 8 and 9 become 16.
    reply.resize((reply.size() + 7) / 8 * 8, 0);
    return reply;
}

// The simulator lives in an inner scope, so its end at the brace must remove the node and its sys
// entry, which are checked afterwards.
TEST(InverterSimHid, MakesATreeWhereOnlyTheUnitsNodeCarriesItsUsbIdAndTakesItAwayAtTheEnd) {
    const TempDir dir;
    {
        SimProcess sim({.serveOver = {"--hid", dir.path().string()}});
        EXPECT_EQ(sim.address(), (dir / "dev" / "hidraw0").string());
        const std::string unit = readFile(ueventOf(dir, "hidraw0"));
        for (const char* line : {"HID_ID=0003:00000665:00005161",
                                 "HID_NAME=Cypress Semiconductor USB to Serial", "HID_UNIQ="}) {
            EXPECT_TRUE(hasLine(unit, line)) << line << " in\n" << unit;
        }
        // hidraw9 is a second entry under sys with a different id and no node under dev.
        EXPECT_TRUE(hasLine(readFile(ueventOf(dir, "hidraw9")), "HID_ID=0003:0000046D:0000C52B"));
        // The node is a Unix socket rather than a device file, which is what HidClient connects
        // to.
        EXPECT_TRUE(fs::is_socket(dir / "dev" / "hidraw0"));
        EXPECT_FALSE(fs::exists(dir / "dev" / "hidraw9"));
    }
    EXPECT_FALSE(fs::exists(dir / "dev" / "hidraw0"));
    EXPECT_FALSE(fs::exists(dir / "sys" / "class" / "hidraw" / "hidraw0"));
}

TEST(InverterSimHid, TakesCommandsInReportsAndAnswersInPacedReportsOfEight) {
    const TempDir dir;
    SimProcess sim({.pacing = true, .serveOver = {"--hid", dir.path().string()}});
    HidClient client(dir / "dev" / "hidraw0");
    // Twelve bytes, so two reports.
    client.sendCommand("MUCHGC030");
    EXPECT_EQ(readReplyReports(client), padded(replyFrame("ACK")));
    // While the first client holds the node, a second connection is refused.
    EXPECT_EQ(openError(dir / "dev" / "hidraw0"), ECONNREFUSED) << "a second client was taken";

    EXPECT_EQ(sim.command("qpigs " + kPayload), "ok");
    const Clock::time_point sent = Clock::now();
    client.sendCommand("QPIGS");
    const Bytes reply = replyFrame(kPayload);
    EXPECT_EQ(readReplyReports(client), padded(reply));
    // With pacing on, the whole exchange takes at least the byte times of the command frame plus
    // the reply.
    EXPECT_GE(Clock::now() - sent, sim::byteTimes(commandFrame("QPIGS").size() + reply.size()));
}

TEST(InverterSimHid, UnplugTakesTheNodeAwayAndPlugBringsItBackAsTheNextOne) {
    const TempDir dir;
    SimProcess sim({.serveOver = {"--hid", dir.path().string()}});
    HidClient client(dir / "dev" / "hidraw0");
    EXPECT_EQ(sim.command("unplug"), "ok");
    // Unplug closes the client's connection, so it reads an end rather than a report.
    EXPECT_TRUE(client.closedByNode());
    EXPECT_FALSE(fs::exists(dir / "dev" / "hidraw0"));
    EXPECT_FALSE(fs::exists(dir / "sys" / "class" / "hidraw" / "hidraw0"));

    EXPECT_EQ(sim.command("plug"), "ok");
    // After plug the node comes back under the next number, hidraw1, not hidraw0.
    EXPECT_TRUE(hasLine(readFile(ueventOf(dir, "hidraw1")), "HID_ID=0003:00000665:00005161"));
    HidClient again(dir / "dev" / "hidraw1");
    again.sendCommand("QMOD");
    EXPECT_EQ(readReplyReports(again), padded(replyFrame("L")));
}

TEST(InverterSimHid, TheLostReportFaultDropsThatReportOfEveryReply) {
    const TempDir dir;
    SimProcess sim({.serveOver = {"--hid", dir.path().string(), "--hid-lose-report", "2"}});
    HidClient client(dir / "dev" / "hidraw0");
    EXPECT_EQ(sim.command("qpigs " + kPayload), "ok");
    for (int round = 0; round < 2; ++round) {
        client.sendCommand("QPIGS");
        Bytes expected = padded(replyFrame(kPayload));
        // The second report, bytes 8 to 15 of the padded reply, is missing. Checking it over two
        // rounds shows each reply loses it, not just the first.
        expected.erase(expected.begin() + 8, expected.begin() + 16);
        EXPECT_EQ(readReplyReports(client), expected) << "round " << round;
    }
    // A reply of one report has no second to lose.
    client.sendCommand("QMOD");
    EXPECT_EQ(readReplyReports(client), padded(replyFrame("L")));
}

}  // namespace
}  // namespace brevanto::testing
