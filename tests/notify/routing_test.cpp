// Which notices go where: each channel takes the topics of its list, the
// line's kinds map to topics (line faults and returns to "line", switches
// to "battery", faults, warnings and their ends to theirs, the silent alarm
// to "silent", the day's energy to "summary"), other lines go nowhere, and
// a channel that is not set up gets nothing.
#include <thread>

#include <gtest/gtest.h>

#include "noticesfixture.h"
#include "support/jsonvalue.h"

namespace brevanto {
namespace {

using testing::HttpRecorder;

class RoutingTest : public testing::NoticesFixture {
protected:
    // Each channel's queue is first in, first out: once a test notice sent
    // after everything else is through, nothing sent before it is still on
    // its way.
    void flush() {
        const auto tests = [this] {
            return countOf(ntfy, "This is a test notice from Brevanto.") == m_flushes &&
                   countOf(webhook, "This is a test notice from Brevanto.") == m_flushes &&
                   countOf(telegram, "This is a test notice from Brevanto.") == m_flushes;
        };
        ++m_flushes;
        notices->sendTest(NoticeChannel::Ntfy);
        notices->sendTest(NoticeChannel::Webhook);
        notices->sendTest(NoticeChannel::Telegram);
        ASSERT_TRUE(served(tests));
    }
    // The texts a channel was sent, the tests' left out; Telegram's without
    // their title.
    std::vector<std::string> texts(const HttpRecorder& recorder) {
        std::vector<std::string> result;
        for (std::string body : bodies(recorder)) {
            if (&recorder != &ntfy) {
                body = testing::JsonValue::parse(body)["text"].string();
            }
            if (&recorder == &telegram) {
                body = body.substr(body.find('\n') + 1);
            }
            if (body != "This is a test notice from Brevanto.") {
                result.push_back(body);
            }
        }
        return result;
    }
    std::size_t countOf(const HttpRecorder& recorder, const std::string& text) {
        std::size_t count = 0;
        for (const std::string& body : bodies(recorder)) {
            count += body.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    std::size_t m_flushes = 0;
};

using Texts = std::vector<std::string>;

TEST_F(RoutingTest, EachChannelTakesTheTopicsOfItsList) {
    setUpChannels();
    settings.noticeTopics = {"faults", " Warnings , LINE", "battery,silent,summary"};
    start();

    journal.WriteEvent(EventKind::LineFault, "Line fault: 07.03.2015 14:02:11");
    journal.WriteEvent(EventKind::ModeSwitch, "Inverter switched from Line-bypass to Battery");
    journal.WriteEvent(EventKind::InverterFault, "Fault 01: fan locked.");
    journal.WriteEvent(EventKind::InverterWarning, "Warning: battery under voltage.");
    journal.WriteEvent(EventKind::InverterSilent, "Inverter not answering for 10 minutes.");
    journal.WriteEvent(EventKind::LineRestored, "Line restored: 07.03.2015 15:10:00");
    // Nobody's topic.
    journal.WriteEvent(EventKind::Connection, "Connected to /dev/ttyUSB0 port and Inverter.");
    journal.WriteEvent(EventKind::InverterSetting, "Output priority changed to SBU.");
    journal.WriteEvent(EventKind::Plain, "Entering in TEST mode.");
    notices->daySummary("Daily Energy production (07.03.2015): 4.210 kWh.");
    flush();

    EXPECT_EQ(texts(ntfy), Texts({"Fault 01: fan locked."}));
    EXPECT_EQ(texts(webhook),
              Texts({"Line fault: 07.03.2015 14:02:11", "Warning: battery under voltage.",
                     "Line restored: 07.03.2015 15:10:00"}));
    EXPECT_EQ(texts(telegram), Texts({"Inverter switched from Line-bypass to Battery",
                                      "Inverter not answering for 10 minutes.",
                                      "Daily Energy production (07.03.2015): 4.210 kWh."}));
}

TEST_F(RoutingTest, TheDefaultTopicsAreWhatGoesWrongNotTheDaysNews) {
    setUpChannels();
    start();
    journal.WriteEvent(EventKind::ModeSwitch, "Inverter switched from Line-bypass to Battery");
    notices->daySummary("Daily Energy production (07.03.2015): 4.210 kWh.");
    journal.WriteEvent(EventKind::LineFault, "Line fault: 07.03.2015 14:02:11");
    journal.WriteEvent(EventKind::InverterSilent, "Inverter not answering for 10 minutes.");
    flush();
    const Texts wrong = {"Line fault: 07.03.2015 14:02:11",
                         "Inverter not answering for 10 minutes."};
    EXPECT_EQ(texts(ntfy), wrong);
    EXPECT_EQ(texts(webhook), wrong);
    EXPECT_EQ(texts(telegram), wrong);
}

// Who was told of a problem is told of its end, and nobody else.
TEST_F(RoutingTest, AProblemsEndGoesWithTheClassOfWhatEnded) {
    setUpChannels();
    settings.noticeTopics = {"faults", "warnings", "faults,warnings"};
    start();
    journal.WriteEvent(EventKind::InverterFault, "Fault 01 on.");
    journal.WriteEvent(EventKind::InverterProblemEnded, "Fault 01 off.");
    journal.WriteEvent(EventKind::InverterWarning, "Warning 12 on.");
    journal.WriteEvent(EventKind::InverterProblemEnded, "Warning 12 off.");
    flush();
    EXPECT_EQ(texts(ntfy), Texts({"Fault 01 on.", "Fault 01 off."}));
    EXPECT_EQ(texts(webhook), Texts({"Warning 12 on.", "Warning 12 off."}));
    EXPECT_EQ(texts(telegram),
              Texts({"Fault 01 on.", "Fault 01 off.", "Warning 12 on.", "Warning 12 off."}));
}

TEST_F(RoutingTest, AChannelThatIsNotSetUpGetsNothing) {
    setUpChannels();
    settings.webhookUrl = "  ";
    settings.telegramChatId.clear();
    start();
    journal.WriteEvent(EventKind::LineFault, "Line fault: 07.03.2015 14:02:11");
    notices->sendTest(NoticeChannel::Ntfy);
    // Nothing waits: whatever was handed to a channel has reached its server.
    ASSERT_TRUE(served([this] { return ntfy.requests().size() == 2 && notices->pending() == 0; }));
    EXPECT_TRUE(webhook.requests().empty());
    EXPECT_TRUE(telegram.requests().empty());
}

// The settings are the main thread's: a line from elsewhere (a web visit's
// thread) waits for it.
TEST_F(RoutingTest, ALineWrittenOnAnotherThreadIsRoutedOnTheMainThread) {
    setUpChannels();
    start();
    std::thread writer(
        [this] { journal.WriteEvent(EventKind::LineFault, "Line fault: 07.03.2015 14:02:11"); });
    writer.join();
    EXPECT_EQ(notices->pending(), 0U);
    EXPECT_TRUE(ntfy.requests().empty());
    EXPECT_EQ(invoker.runPending(), 1);
    flush();
    EXPECT_EQ(texts(ntfy), Texts({"Line fault: 07.03.2015 14:02:11"}));
}

}  // namespace
}  // namespace brevanto
