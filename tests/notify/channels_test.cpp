// What each channel's server is sent for one notice: ntfy the text with its
// title, priority, tag and token; the webhook a JSON object with the event,
// the text, the time with its offset and the inverter; Telegram sendMessage
// with the chat and the text. Real web servers on loopback stand in for
// the three.
#include <gtest/gtest.h>

#include "noticesfixture.h"
#include "support/jsonvalue.h"
#include "support/machinezone.h"

namespace brevanto {
namespace {

using testing::HttpRecorder;
using testing::JsonValue;
using testing::RecordedRequest;

// The fault line that every test using sendToAll sends, and that each server's request is then
// compared against.
constexpr const char* kFault = "Inverter fault 01: fan locked.";

class ChannelsTest : public testing::NoticesFixture {
protected:
    // One notice of `kind` through every channel; the request each was sent.
    void sendToAll(EventKind kind, const std::string& line) {
        // Request counts only grow, so a count above this mark means the notice reached that
        // server; ntfy's count is the mark for the webhook and Telegram as well.
        const std::size_t before = ntfy.requests().size();
        journal.WriteEvent(kind, EventLevel::Warning, line);
        // served keeps serving the invoker's queue while it polls the three recorders.
        ASSERT_TRUE(served([&] {
            return ntfy.requests().size() > before && webhook.requests().size() > before &&
                   telegram.requests().size() > before;
        }));
    }
    // A copy of the newest request. Callers use it only after served has seen one arrive, because
    // back() on an empty list is undefined.
    static RecordedRequest last(const HttpRecorder& recorder) { return recorder.requests().back(); }

    // Fixes the machine's zone so the webhook's "at" carries a known offset: a March time in this
    // zone comes out with +01:00.
    testing::MachineZone zone{"Europe/Rome"};
};

TEST_F(ChannelsTest, NtfyGetsTheTextWithTitlePriorityTagsAndTheToken) {
    setUpChannels();
    start();
    sendToAll(EventKind::InverterFault, kFault);

    const RecordedRequest request = last(ntfy);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/brevanto-alerts");
    EXPECT_EQ(request.body, kFault);
    EXPECT_EQ(request.header("Title"), "Brevanto: Inverter fault");
    EXPECT_EQ(request.header("Priority"), "urgent");
    EXPECT_EQ(request.header("Tags"), "rotating_light");
    EXPECT_EQ(request.header("Authorization"), std::string("Bearer ") + testing::kNtfyToken);
}

TEST_F(ChannelsTest, NtfyPriorityIsUrgentForFaultsHighForWarningsAndDefaultForTheRest) {
    setUpChannels();
    // noticeTopics[0] is ntfy's list; naming every topic lets each kind below reach ntfy whatever
    // its default.
    settings.noticeTopics[0] = "faults,warnings,line,battery,silent,summary";
    // With no token, each request must come without an Authorization header, as checked for each
    // case below.
    settings.ntfyToken.clear();
    start();
    const std::vector<std::pair<EventKind, std::string>> cases = {
        {EventKind::InverterFault, "urgent"},         {EventKind::InverterWarning, "high"},
        {EventKind::InverterProblemEnded, "default"}, {EventKind::LineFault, "default"},
        {EventKind::LineRestored, "default"},         {EventKind::ModeSwitch, "default"},
        {EventKind::InverterSilent, "default"},
    };
    for (const auto& [kind, priority] : cases) {
        const std::size_t before = ntfy.requests().size();
        // One notice at a time, each waited for, so last(ntfy) belongs to this kind.
        journal.WriteEvent(kind, "a line");
        ASSERT_TRUE(served([&] { return ntfy.requests().size() > before; }));
        // Only faults are urgent and warnings high; ended problems, line events, mode switches and
        // silence all map to default.
        EXPECT_EQ(last(ntfy).header("Priority"), priority) << noticeEventName(kind);
        EXPECT_EQ(last(ntfy).header("Authorization"), std::nullopt) << "no token, no header";
    }
}

TEST_F(ChannelsTest, TheWebhookGetsTheEventTheTextTheTimeWithItsOffsetAndTheInverter) {
    setUpChannels();
    start();
    sendToAll(EventKind::InverterFault, kFault);

    const RecordedRequest request = last(webhook);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/hooks/solar");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    const JsonValue body = JsonValue::parse(request.body);
    EXPECT_EQ(body["event"].string(), "fault");
    EXPECT_EQ(body["text"].string(), kFault);
    // The event's time with the offset of the zone set by `zone`, not UTC.
    EXPECT_EQ(body["at"].string(), "2015-03-07T14:02:11+01:00");
    EXPECT_EQ(body["inverter"].string(), "92932004102443");
}

TEST_F(ChannelsTest, TelegramGetsSendMessageWithTheChatAndTheTitledText) {
    setUpChannels();
    start();
    sendToAll(EventKind::InverterFault, kFault);

    const RecordedRequest request = last(telegram);
    EXPECT_EQ(request.method, "POST");
    // The bot token travels in the path, under the API base that transport() points at the
    // telegram recorder.
    EXPECT_EQ(request.path, std::string("/bot") + testing::kBotToken + "/sendMessage");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    const JsonValue body = JsonValue::parse(request.body);
    EXPECT_EQ(body["chat_id"].string(), "-1001234567890");
    // Telegram gets no separate title, so the title heads the text on its own line.
    EXPECT_EQ(body["text"].string(), std::string("Brevanto: Inverter fault\n") + kFault);
}

// A setting pasted with a line break must not add a header of its own.
TEST_F(ChannelsTest, ALineBreakInATokenStartsNoHeader) {
    setUpChannels();
    // A CR LF inside the value, as a paste could leave it.
    settings.ntfyToken = "tk_one\r\nX-Injected: yes";
    start();
    sendToAll(EventKind::InverterFault, kFault);
    EXPECT_EQ(last(ntfy).header("X-Injected"), std::nullopt);
    // The break is removed and the rest of the token kept, joined into one header value.
    EXPECT_EQ(last(ntfy).header("Authorization"), "Bearer tk_oneX-Injected: yes");
}

TEST_F(ChannelsTest, ALineThatIsNoUtf8StillGoesOut) {
    setUpChannels();
    start();
    // A byte that starts no valid UTF-8 sequence.
    sendToAll(EventKind::InverterWarning, "Battery \xe0 low.");
    // The stray byte is replaced in the JSON text, so the notice still goes out with a body that
    // parses.
    EXPECT_EQ(JsonValue::parse(last(webhook).body)["text"].string(), "Battery \xef\xbf\xbd low.");
}

}  // namespace
}  // namespace brevanto
