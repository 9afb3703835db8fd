// The link over a network bridge and the unit's USB port, against the
// simulator serving each: a command the bridge lost after an idle spell,
// and a search that finds the unit on each link.
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "link/connectionsearch.h"
#include "link/frames.h"
#include "link/inverterprotocol.h"
#include "link/tcomm.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/simprocess.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;

// The first command after 2 s without traffic is lost by the bridge (which
// wakes with it); the link counts more than 1.5 s as an idle spell. Once the
// spell has passed, the command that met silence is sent again and answered.
TEST(OverABridge, TheCommandLostAfterAnIdleSpellIsSentAgainAndAnswered) {
    testing::SimProcess bridge({.serveOver = {"--tcp", "0", "--tcp-idle-drop", "2"}});
    TComm comm(std::make_unique<IcountLineErrorMonitor>(),
               BridgeTiming{.connectTimeout = 3000ms, .idleThreshold = 1500ms});
    comm.Open(bridge.address(), 2400, 8, 0, 1);
    ASSERT_TRUE(comm.IsOpen()) << comm.OpenProblem();

    // Waiting out the idle spell is the scenario itself.
    std::this_thread::sleep_for(2100ms);
    const std::vector<uint8_t> frame = commandFrame("QPIGS");
    ASSERT_EQ(comm.Write(frame.data(), static_cast<int>(frame.size())),
              static_cast<int>(frame.size()));
    std::vector<uint8_t> reply(InverterProtocol::kStreamBufferSize);
    const int count = comm.ReadStream(reply.data(), static_cast<int>(reply.size()));
    reply.resize(static_cast<size_t>(std::max(count, 0)));
    EXPECT_TRUE(replyIsValid(InverterCommand::QPIGS, count, reply)) << count;
}

class SearchOverEveryLinkTest : public ::testing::Test {
protected:
    // COM1..COM29 name devices that are not there, and COM30 `usb`.
    PortMap portsWith(const std::string& usb, std::map<int, std::string> more = {}) const {
        for (int n = PortMap::kFirstPort; n <= PortMap::kLastSerialPort; ++n) {
            more[n] = (absent / ("tty" + std::to_string(n))).string();
        }
        more[PortMap::kUsbPort] = usb;
        return PortMap(std::move(more));
    }

    testing::TempDir absent;
    testing::RecordingPrompts prompts;
    testing::RecordingEventSink events;
    LinkState linkState;
    InverterLink link{prompts, events, [this] { return linkState.connected(); }};
    ConnectionSearch search{link, linkState, events};
};

TEST_F(SearchOverEveryLinkTest, FindsTheUnitBehindTheBridgeThatPortsNames) {
    testing::SimProcess bridge({.serveOver = {"--tcp", "0"}});
    linkState.setPhase(LinkPhase::Connecting);
    const ConnectResult result =
        search.searchPorts(portsWith((absent / "hidraw0").string(), {{31, bridge.address()}}));
    EXPECT_EQ(result.outcome, ConnectOutcome::Connected);
    EXPECT_EQ(result.openedPath, bridge.address());
    link.close();
}

TEST_F(SearchOverEveryLinkTest, FindsTheUsbUnitByItsIdAtCom30) {
    testing::TempDir usb;
    testing::SimProcess unit({.serveOver = {"--hid", usb.path().string(), "--hid-node", "3"}});
    ::setenv("BREVANTO_HIDRAW_SYSFS", (usb / "sys" / "class" / "hidraw").c_str(), 1);
    ::setenv("BREVANTO_DEV_DIR", (usb / "dev").c_str(), 1);
    linkState.setPhase(LinkPhase::Connecting);
    const ConnectResult result = search.searchPorts(portsWith("hid:0665:5161"));
    ::unsetenv("BREVANTO_HIDRAW_SYSFS");
    ::unsetenv("BREVANTO_DEV_DIR");
    EXPECT_EQ(result.outcome, ConnectOutcome::Connected);
    EXPECT_EQ(result.openedPath, "hid:0665:5161");
    EXPECT_NE(std::find(events.messages().begin(), events.messages().end(), "Trying port COM30..."),
              events.messages().end());
    link.close();
}

}  // namespace
}  // namespace brevanto
