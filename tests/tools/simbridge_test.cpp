// The simulator behind a network bridge, asked by a plain TCP client as a
// program asks a unit behind a bridge in raw mode.
#include <cerrno>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "inverter-sim/linepacer.h"
#include "inverter-sim/replysegments.h"
#include "link/frames.h"
#include "support/freeport.h"
#include "support/simprocess.h"
#include "support/waituntil.h"
#include "tools/bridgeclient.h"

namespace brevanto::testing {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

const Bytes kQidReply = replyFrame("92932004102453");

// A reply whose check is right for the text it carries.
bool intact(const Bytes& reply) {
    return reply.size() >= 4 &&
           reply == replyFrame(std::string(reply.begin() + 1, reply.end() - 3));
}

// The bridge listens again once it has seen its client go, a moment later.
std::unique_ptr<BridgeClient> connectOnceListening(int port) {
    std::unique_ptr<BridgeClient> client;
    waitUntil([&] { return client != nullptr; },
              [&] {
                  try {
                      client = std::make_unique<BridgeClient>(port);
                  } catch (const std::runtime_error&) {
                      pauseBriefly();
                  }
              });
    return client;
}

TEST(InverterSimBridge, AnswersInOneWriteOnceTheReplyHasCrossedTheSerialLine) {
    const int port = unusedPort();
    SimProcess sim({.pacing = true, .serveOver = {"--tcp", "127.0.0.1:" + std::to_string(port)}});
    EXPECT_EQ(sim.address(), "tcp://127.0.0.1:" + std::to_string(port));
    BridgeClient client(port);
    const Clock::time_point sent = Clock::now();
    client.sendCommand("QPIGS");
    const BridgeClient::Reply reply = client.readReply();
    const Clock::time_point received = Clock::now();
    EXPECT_EQ(reply.bytes.size(), 110u);
    EXPECT_TRUE(intact(reply.bytes));
    EXPECT_EQ(reply.receives, 1);
    EXPECT_GE(received - sent, sim::byteTimes(commandFrame("QPIGS").size() + reply.bytes.size()));
}

TEST(InverterSimBridge, TheUnitAndItsConsoleAreTheSameBehindTheBridge) {
    SimProcess sim({.serveOver = {"--tcp", "0", "--unit", "large", "--unknown", "silence"}});
    BridgeClient client(sim.port());
    EXPECT_EQ(sim.command("mode B"), "ok");
    EXPECT_EQ(sim.command("raw QID 28 41 0D"), "ok");
    client.sendCommand("QPIGS2");
    EXPECT_TRUE(intact(client.readReply().bytes));
    // Silence for the unknown command: the next reply is the next command's.
    client.sendCommand("QXYZ");
    client.sendCommand("QMOD");
    EXPECT_EQ(client.readReply().bytes, replyFrame("B"));
    client.sendCommand("QID");
    EXPECT_EQ(client.readReply().bytes, (Bytes{0x28, 0x41, 0x0D}));
}

TEST(InverterSimBridge, RefusesASecondClientWhileTheFirstStaysAndTakesOneWhenItHasGone) {
    SimProcess sim({.serveOver = {"--tcp", "0"}});
    {
        BridgeClient first(sim.port());
        first.sendCommand("QID");
        EXPECT_EQ(first.readReply().bytes, kQidReply);
        EXPECT_EQ(connectError(sim.port()), ECONNREFUSED);
        first.sendCommand("QMOD");
        EXPECT_EQ(first.readReply().bytes, replyFrame("L"));
    }
    const std::unique_ptr<BridgeClient> next = connectOnceListening(sim.port());
    ASSERT_NE(next, nullptr) << "the bridge never listened again";
    next->sendCommand("QID");
    EXPECT_EQ(next->readReply().bytes, kQidReply);
}

// The last piece leaves at least two of the shortest pauses after the reply
// has crossed the line; in one piece it would come at once.
TEST(InverterSimBridge, SplitRepliesComeLateInPiecesWithTheirBytesIntact) {
    SimProcess sim({.serveOver = {"--tcp", "0", "--tcp-split"}});
    BridgeClient client(sim.port());
    for (const char* command : {"QPIGS", "QID"}) {
        SCOPED_TRACE(command);
        const Clock::time_point sent = Clock::now();
        client.sendCommand(command);
        const BridgeClient::Reply reply = client.readReply();
        EXPECT_GE(Clock::now() - sent, 2 * sim::kShortestSegmentGap);
        EXPECT_TRUE(intact(reply.bytes));
    }
}

TEST(InverterSimBridge, AfterIdleTheFirstCommandIsLostAndTheNextAnswered) {
    constexpr auto kIdle = std::chrono::milliseconds(500);
    SimProcess sim({.serveOver = {"--tcp", "0", "--tcp-idle-drop", "0.5"}});
    BridgeClient client(sim.port());
    client.sendCommand("QMOD");
    EXPECT_EQ(client.readReply().bytes, replyFrame("L")) << "lost without being idle";
    // Not waiting for anything to happen: the bridge must sit idle this long.
    std::this_thread::sleep_for(kIdle);
    Bytes both = commandFrame("QMOD");
    const Bytes qid = commandFrame("QID");
    both.insert(both.end(), qid.begin(), qid.end());
    client.send(both);
    EXPECT_EQ(client.readReply().bytes, kQidReply) << "the command after idle was answered";
    client.sendCommand("QMOD");
    EXPECT_EQ(client.readReply().bytes, replyFrame("L"));
}

TEST(InverterSimBridge, UnplugTakesTheBridgeAwayAndPlugBringsItBackOnTheSamePort) {
    SimProcess sim({.serveOver = {"--tcp", "0"}});
    BridgeClient client(sim.port());
    client.sendCommand("QID");
    EXPECT_EQ(client.readReply().bytes, kQidReply);
    EXPECT_EQ(sim.command("unplug"), "ok");
    EXPECT_TRUE(client.closedByBridge());
    EXPECT_EQ(connectError(sim.port()), ECONNREFUSED);

    EXPECT_EQ(sim.command("plug"), "ok");
    BridgeClient again(sim.port());
    again.sendCommand("QID");
    EXPECT_EQ(again.readReply().bytes, kQidReply);
}

}  // namespace
}  // namespace brevanto::testing
