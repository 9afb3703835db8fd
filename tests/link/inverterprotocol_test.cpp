// Whole exchanges with the simulator over a real pseudo-terminal.
#include "link/inverterprotocol.h"

#include <atomic>

#include <gtest/gtest.h>

#include "link/frames.h"
#include "support/fixtures.h"
#include "support/recordingeventsink.h"
#include "support/simprocess.h"

namespace brevanto {
namespace {

// Each test gets its own simulator process and a port opened on the simulator's link path with
// 2400, 8, 0, 1.
class InverterProtocolTest : public ::testing::Test {
protected:
    InverterProtocolTest() { comm.Open(sim.linkPath().string(), 2400, 8, 0, 1); }

    // Purging first keeps bytes left over from an earlier exchange from being read as this
    // command's reply.
    InverterReply query(InverterCommand command) {
        comm.Purge();
        return protocol.QueryInverter(command);
    }

    testing::SimProcess sim;
    testing::RecordingEventSink events;
    TComm comm;
    // These are atomic because the protocol reads them through the callbacks below, while tests
    // change them between queries.
    std::atomic<bool> connected{true};
    std::atomic<bool> showAllErrors{true};
    // Declared after comm and events, so both are built before the protocol that takes them.
    InverterProtocol protocol{comm, events, [this] { return connected.load(); },
                              [this] { return showAllErrors.load(); }};
};

// A good main-values reply is 110 bytes. After the simulator is set to mode B, the status reply
// carries 'B' right after its first byte. Good replies write no event.
TEST_F(InverterProtocolTest, EachCommandGetsAGoodReply) {
    const auto mainValues = query(InverterCommand::QPIGS);
    EXPECT_TRUE(mainValues.valid);
    EXPECT_EQ(mainValues.count, 110);
    ASSERT_EQ(sim.command("mode B"), "ok");
    const auto status = query(InverterCommand::QMOD);
    EXPECT_TRUE(status.valid);
    EXPECT_EQ(status.bytes.at(1), 'B');
    EXPECT_TRUE(query(InverterCommand::QID).valid);
    EXPECT_TRUE(events.messages().empty());
}

// For each captured reply, the simulator is told to send exactly those bytes for its command. The
// verdict must then match the one recorded with the capture.
TEST_F(InverterProtocolTest, CapturedRepliesCrossTheLineAndAreJudgedAsOnTheRealUnits) {
    for (const auto& captured : testing::capturedReplies()) {
        for (const auto command :
             {InverterCommand::QPIGS, InverterCommand::QMOD, InverterCommand::QID}) {
            // Captures for commands other than the one being tried are skipped.
            if (captured.command != commandText(command)) {
                continue;
            }
            ASSERT_EQ(sim.command("raw " + captured.command + " " +
                                  testing::hexFromBytes(captured.bytes)),
                      "ok");
            const auto reply = query(command);
            EXPECT_EQ(reply.valid, captured.valid) << captured.description;
            // Status replies are only judged for validity here, and their bytes are not compared.
            if (command != InverterCommand::QMOD) {
                EXPECT_EQ(reply.bytes, captured.bytes) << captured.description;
            }
        }
    }
}

// All three queries fail, yet only two lines are written: a failed QID writes nothing. The first
// count is the bytes received (0), and the status line's second count stays 5.
TEST_F(InverterProtocolTest, ASilentInverterWritesTheCountsWhenAllErrorsAreShown) {
    ASSERT_EQ(sim.command("silent on"), "ok");
    EXPECT_FALSE(query(InverterCommand::QPIGS).valid);
    EXPECT_FALSE(query(InverterCommand::QMOD).valid);
    EXPECT_FALSE(query(InverterCommand::QID).valid);
    EXPECT_EQ(events.messages(), (std::vector<std::string>{"Error receiving main values (0/0)",
                                                           "Error receiving status (0/5)"}));
    events.clear();
    // With showing all errors turned off, the same failed queries write nothing.
    showAllErrors = false;
    EXPECT_FALSE(query(InverterCommand::QPIGS).valid);
    EXPECT_FALSE(query(InverterCommand::QMOD).valid);
    EXPECT_TRUE(events.messages().empty());
}

TEST_F(InverterProtocolTest, BadRepliesAreRefusedWithTheirCounts) {
    ASSERT_EQ(sim.command("raw QPIGS 284e414b73730d"), "ok");  // "(NAK" with a good check
    EXPECT_FALSE(query(InverterCommand::QPIGS).valid);
    // With a bad check, the 110-byte reply still arrives whole, hence (110/110). QID again writes
    // no line.
    ASSERT_EQ(sim.command("badcrc on"), "ok");
    EXPECT_FALSE(query(InverterCommand::QPIGS).valid);
    EXPECT_FALSE(query(InverterCommand::QMOD).valid);
    EXPECT_FALSE(query(InverterCommand::QID).valid);
    ASSERT_EQ(sim.command("badcrc off"), "ok");
    ASSERT_EQ(sim.command("raw QMOD 284c"), "ok");  // a status reply cut short
    // The cut-short reply is the 2 bytes 0x28 0x4c, so the status line reads (2/5).
    EXPECT_FALSE(query(InverterCommand::QMOD).valid);
    EXPECT_EQ(events.messages(),
              (std::vector<std::string>{
                  "Error receiving main values (7/7)", "Error receiving main values (110/110)",
                  "Error receiving status (5/5)", "Error receiving status (2/5)"}));
}

// A loopback plug sends each frame back as it went out, check and all.
TEST_F(InverterProtocolTest, AnEchoOfOurOwnCommandIsNoReply) {
    // Each command's own frame is played back as its reply. The QPIGS frame is 8 bytes, hence
    // (8/8). The 7-byte QMOD echo shows as (5/5), the status count's upper figure.
    for (const auto command :
         {InverterCommand::QPIGS, InverterCommand::QMOD, InverterCommand::QID}) {
        const std::string text(commandText(command));
        ASSERT_EQ(sim.command("raw " + text + " " + testing::hexFromBytes(commandFrame(text))),
                  "ok");
        EXPECT_FALSE(query(command).valid) << text;
    }
    EXPECT_EQ(events.messages(), (std::vector<std::string>{"Error receiving main values (8/8)",
                                                           "Error receiving status (5/5)"}));
}

// This calls QueryInverter directly, without purging. A disconnected link never sends, and it
// writes no event.
TEST_F(InverterProtocolTest, NothingIsSentWhileDisconnected) {
    connected = false;
    for (const auto command :
         {InverterCommand::QPIGS, InverterCommand::QMOD, InverterCommand::QID}) {
        const auto reply = protocol.QueryInverter(command);
        EXPECT_FALSE(reply.sent);
        EXPECT_FALSE(reply.valid);
    }
    EXPECT_TRUE(events.messages().empty());
}

// Once the port is closed, every send fails. Each command then writes its own line, in the order
// the commands are tried: QPIGS, QMOD, QID.
TEST_F(InverterProtocolTest, AFailedSendWritesTheCommandsOwnLine) {
    comm.Close();
    for (const auto command :
         {InverterCommand::QPIGS, InverterCommand::QMOD, InverterCommand::QID}) {
        EXPECT_FALSE(protocol.QueryInverter(command).sent);
    }
    EXPECT_EQ(events.messages(),
              (std::vector<std::string>{"Error in send command.", "Error send data energy flow.",
                                        "Error send data check."}));
}

}  // namespace
}  // namespace brevanto
