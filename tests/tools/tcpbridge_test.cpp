// The bridge alone, told when each reply has come over the serial line:
// what a real TCP client on loopback gets of it, and when.
#include "inverter-sim/tcpbridge.h"

#include <string>

#include <gtest/gtest.h>

#include "link/frames.h"
#include "tools/bridgeclient.h"
#include "tools/frontenddriver.h"

namespace brevanto::sim {
namespace {

using brevanto::testing::BridgeClient;
using brevanto::testing::takeFromPc;
using std::chrono::nanoseconds;

// The port is what follows the last colon, which also holds for a bracketed IPv6 address.
int portOf(const TcpBridge& bridge) {
    const std::string address = bridge.address();
    return std::stoi(address.substr(address.rfind(':') + 1));
}

TEST(InverterSimTcpBridge, PassesAReplyOnInOneWriteOnceAllItsBytesHaveCrossedTheLine) {
    TcpBridge bridge(TcpOptions{}, /*paced=*/true, 1);
    EXPECT_TRUE(bridge.address().starts_with("tcp://127.0.0.1:")) << bridge.address();
    BridgeClient client(portOf(bridge));
    client.sendCommand("QPIGS");
    std::vector<uint8_t> fromPc;
    // Collects the bytes the client sent, up to one QPIGS command frame.
    takeFromPc(bridge, fromPc, commandFrame("QPIGS").size());
    EXPECT_EQ(fromPc, commandFrame("QPIGS"));

    const std::vector<uint8_t> reply = replyFrame(std::string(106, '1'));
    const SteadyTime start = std::chrono::steady_clock::now();
    bridge.send(reply, start);
    // The reply is due once all its bytes would have crossed the serial line: start plus byteTimes
    // of its length.
    const SteadyTime crossed = start + byteTimes(reply.size());
    EXPECT_EQ(bridge.nextDue(), crossed);
    // One nanosecond early nothing is written. At the due time the whole reply arrives in one
    // write, and nothing is left pending.
    bridge.writeDue(crossed - nanoseconds(1));
    EXPECT_FALSE(client.readable());
    bridge.writeDue(crossed);
    EXPECT_EQ(client.receiveOnce(), reply);
    EXPECT_EQ(bridge.nextDue(), std::nullopt);
}

TEST(InverterSimTcpBridge, SplitRepliesGoOutInPiecesEachAtItsTimeWithTheBytesIntact) {
    TcpBridge bridge(TcpOptions{.split = true}, /*paced=*/true, 1);
    BridgeClient client(portOf(bridge));
    client.sendCommand("QID");
    std::vector<uint8_t> fromPc;
    takeFromPc(bridge, fromPc, commandFrame("QID").size());

    // With split on, the first piece is due at the same time a whole reply would be. Each later
    // piece comes between kShortestSegmentGap and kLongestSegmentGap after the one before.
    const std::vector<uint8_t> reply = replyFrame("92932004102453");
    const SteadyTime start = std::chrono::steady_clock::now();
    bridge.send(reply, start);
    EXPECT_EQ(bridge.nextDue(), start + byteTimes(reply.size()));
    std::vector<std::vector<uint8_t>> pieces;
    // previous is read only once a piece exists, so its zero value is never compared.
    SteadyTime previous{};
    while (const std::optional<SteadyTime> due = bridge.nextDue()) {
        if (!pieces.empty()) {
            EXPECT_GE(*due - previous, kShortestSegmentGap);
            EXPECT_LE(*due - previous, kLongestSegmentGap);
        }
        bridge.writeDue(*due - nanoseconds(1));
        EXPECT_FALSE(client.readable());
        bridge.writeDue(*due);
        pieces.push_back(client.receiveOnce());
        previous = *due;
    }
    // At least three pieces, and joined they give back the reply byte for byte.
    EXPECT_GE(pieces.size(), 3u);
    std::vector<uint8_t> joined;
    for (const std::vector<uint8_t>& piece : pieces) {
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(joined, reply);
}

}  // namespace
}  // namespace brevanto::sim
