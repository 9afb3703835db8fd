// Any query command through the link, against the simulator over a real
// pseudo-terminal: the replies captured on real units, and the line's faults.
#include <atomic>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "link/frames.h"
#include "link/inverterlink.h"
#include "support/fixtures.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/simprocess.h"

namespace brevanto {

// Where the test's failures find it; static, so no other test's copy clashes.
static void PrintTo(InquiryOutcome outcome, std::ostream* os) {
    static constexpr const char* kNames[] = {"NotSent", "Answered", "Refused",
                                             "Silent",  "Garbled",  "OtherFamily"};
    *os << kNames[static_cast<int>(outcome)];
}

namespace {

class InverterInquiryTest : public ::testing::Test {
protected:
    InverterInquiryTest() {
        EXPECT_EQ(link.open(sim.linkPath().string()), 0);
        link.setShowAllErrors(true);  // and still no line: the asker decides
    }

    // The next reply to `command` is exactly these bytes.
    InquiryReply inquireGetting(const std::string& command, const std::vector<uint8_t>& reply) {
        EXPECT_EQ(sim.command("raw " + command + " " + testing::hexFromBytes(reply)), "ok");
        return link.inquire(command);
    }

    testing::SimProcess sim;
    testing::RecordingPrompts prompts;
    testing::RecordingEventSink events;
    std::atomic<bool> connected{true};
    InverterLink link{prompts, events, [this] { return connected.load(); }};
};

// What a captured reply is, where it is not what its section says (a good
// check is Answered, a bad line Garbled), and texts to read by eye.
struct Expected {
    InquiryOutcome outcome;
    std::optional<std::string> text;
};

const std::map<std::string, Expected> kNotable = {
    {"mode letter B", {InquiryOutcome::Answered, "B"}},
    {"serial number of 13 digits", {InquiryOutcome::Answered, "9293333010501"}},
    {"refusal of a command, valid check", {InquiryOutcome::Refused, ""}},
    {"QMN: model name", {InquiryOutcome::Answered, "VMII-4000"}},
    {"QPI: a unit of protocol PI34", {InquiryOutcome::Answered, "PI34"}},
    {"QPI answered by a unit of the PI18 family: a frame that opens with '^'",
     {InquiryOutcome::OtherFamily, "0"}},
    {"QPI: protocol PI30", {InquiryOutcome::Answered, "PI30"}},
    {"QVFW: main processor firmware", {InquiryOutcome::Answered, "VERFW:00040.09"}},
    {"QPIGS2: second PV string, current, voltage, power",
     {InquiryOutcome::Answered, "01.0 202.0 00205 "}},
    {"QFLAG: enabled letters after E, disabled after D", {InquiryOutcome::Answered, "EzDabjkuvxy"}},
};

Expected expectedFor(const testing::CapturedReply& captured) {
    if (const auto notable = kNotable.find(captured.description); notable != kNotable.end()) {
        return notable->second;
    }
    if (!captured.valid) {
        return {InquiryOutcome::Garbled, ""};
    }
    // "(" + text + two check bytes + CR
    return {InquiryOutcome::Answered,
            std::string(captured.bytes.begin() + 1, captured.bytes.end() - 3)};
}

TEST_F(InverterInquiryTest, EveryCapturedReplyGetsItsOutcomeAndText) {
    std::uint64_t garbled = 0;
    for (const testing::CapturedReply& captured : testing::capturedReplies()) {
        SCOPED_TRACE(captured.description);
        // A refusal was captured without its question; any will do.
        const std::string command = captured.command == "NAK" ? "QPIWS" : captured.command;
        const InquiryReply reply = inquireGetting(command, captured.bytes);
        const Expected expected = expectedFor(captured);
        EXPECT_EQ(reply.outcome, expected.outcome);
        EXPECT_EQ(reply.text, expected.text.value_or(""));
        garbled += reply.outcome == InquiryOutcome::Garbled ? 1 : 0;
    }
    EXPECT_GT(garbled, 0u);
    EXPECT_EQ(link.failures().badReply, garbled);
    EXPECT_EQ(link.failures().noReply, 0u);  // a refusal counts nowhere
    EXPECT_EQ(link.failures().notSent, 0u);
    EXPECT_TRUE(events.messages().empty());
}

// The reply buffer holds 200 bytes, as the main values' does: a longer
// reply is refused whole rather than read in part, even when its first 200
// bytes would make a good frame.
TEST_F(InverterInquiryTest, AReplyLongerThanTheBufferIsGarbled) {
    const std::string text(196, '1');
    std::vector<uint8_t> followed = replyFrame(text);
    followed.insert(followed.end(), {'0', '1', 0x0D});
    const struct {
        std::vector<uint8_t> bytes;
        InquiryOutcome outcome;
    } cases[] = {{replyFrame(text), InquiryOutcome::Answered},
                 {replyFrame(text + "1"), InquiryOutcome::Garbled},
                 {followed, InquiryOutcome::Garbled}};
    for (const auto& c : cases) {
        const InquiryReply reply = inquireGetting("QPIWS", c.bytes);
        EXPECT_EQ(reply.outcome, c.outcome) << c.bytes.size();
        EXPECT_EQ(reply.text, c.outcome == InquiryOutcome::Answered ? text : "");
    }
}

TEST_F(InverterInquiryTest, FramesThatAreNoAnswerAreGarbled) {
    std::vector<uint8_t> withoutCr = replyFrame("PI30");
    withoutCr.back() = '0';
    std::vector<uint8_t> trailing = replyFrame("PI30");
    trailing.push_back(0x00);
    const std::vector<uint8_t> cases[] = {
        commandFrame("QPI"),  // our own frame come back over a loopback plug
        withoutCr,
        trailing,
        {0x28, 0x0D}};
    for (const auto& bytes : cases) {
        EXPECT_EQ(inquireGetting("QPI", bytes).outcome, InquiryOutcome::Garbled)
            << testing::hexFromBytes(bytes);
    }
    EXPECT_EQ(link.failures().badReply, std::size(cases));
}

TEST_F(InverterInquiryTest, SilenceAndADisconnectedLinkAreCountedApart) {
    ASSERT_EQ(sim.command("silent on"), "ok");
    EXPECT_EQ(link.inquire("QET").outcome, InquiryOutcome::Silent);
    connected = false;
    EXPECT_EQ(link.inquire("QET").outcome, InquiryOutcome::NotSent);
    EXPECT_EQ(link.failures().noReply, 1u);
    EXPECT_EQ(link.failures().notSent, 1u);
    EXPECT_EQ(link.failures().badReply, 0u);
    EXPECT_TRUE(events.messages().empty());
}

TEST_F(InverterInquiryTest, AHangUpClosesThePortAndTellsTheLossListener) {
    std::vector<std::string> losses;
    link.setLossListener([&](const LinkLoss& loss) {
        EXPECT_FALSE(link.isOpen());  // told once the lock is let go
        losses.push_back(loss.devicePath);
    });
    ASSERT_EQ(sim.command("unplug"), "ok");
    EXPECT_NE(link.inquire("QPIWS").outcome, InquiryOutcome::Answered);
    EXPECT_EQ(losses, std::vector<std::string>{sim.linkPath().string()});
    EXPECT_FALSE(link.isOpen());
    EXPECT_EQ(link.inquire("QPIWS").outcome, InquiryOutcome::NotSent);
}

}  // namespace
}  // namespace brevanto
