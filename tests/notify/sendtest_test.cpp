// "Send a test": one notice to one channel whatever its topics, tried once
// since the owner waits for it, and its outcome told to the settings page
// in words fit to show; a channel that is not set up says what it lacks.
#include <gtest/gtest.h>

#include "noticesfixture.h"

namespace brevanto {
namespace {

// Starts the notices under test and records each outcome the test-finished listener reports, in
// order, as channel and text pairs.
class SendTestTest : public testing::NoticesFixture {
protected:
    void startListening() {
        start();
        // The returned Subscription is stored in m_finished, so the listener stays tied to the
        // fixture for the whole test.
        m_finished = notices->addTestFinishedListener(
            [this](NoticeChannel channel, const std::string& outcome) {
                outcomes.emplace_back(channel, outcome);
            });
    }

    std::vector<std::pair<NoticeChannel, std::string>> outcomes;

private:
    Subscription m_finished;
};

using Outcomes = std::vector<std::pair<NoticeChannel, std::string>>;

TEST_F(SendTestTest, ATestGoesToItsChannelAloneWhateverItsTopicsAndSaysItWasSent) {
    setUpChannels();
    // Index 1 is the webhook's topic list, left empty here, so the test notice still reaching the
    // webhook shows that topics are not consulted.
    settings.noticeTopics[1] = "";
    startListening();
    notices->sendTest(NoticeChannel::Webhook);
    // The send completes in the background, so the test waits until the listener has reported
    // before checking what the servers got.
    ASSERT_TRUE(served([this] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, (Outcomes{{NoticeChannel::Webhook, "Test notice sent to the webhook."}}));
    ASSERT_EQ(webhook.requests().size(), 1U);
    EXPECT_NE(webhook.requests()[0].body.find("\"event\":\"test\""), std::string::npos);
    EXPECT_TRUE(ntfy.requests().empty());
    EXPECT_TRUE(telegram.requests().empty());
    EXPECT_EQ(echoed(), std::vector<std::string>{"Test notice sent to the webhook."});
}

TEST_F(SendTestTest, AFailedTestIsTriedOnceAndSaysWhy) {
    setUpChannels();
    // The recording server's 503 answer makes the send fail; exactly one request afterwards shows
    // no second try, and the same text reaches the journal at Error level.
    telegram.answerWith(503);
    startListening();
    notices->sendTest(NoticeChannel::Telegram);
    ASSERT_TRUE(served([this] { return !outcomes.empty(); }));
    const std::string why = "Notice to Telegram not sent: HTTP 503.";
    EXPECT_EQ(outcomes, (Outcomes{{NoticeChannel::Telegram, why}}));
    EXPECT_EQ(telegram.requests().size(), 1U);
    EXPECT_EQ(echoedAt(EventLevel::Error), std::vector<std::string>{why});
}

TEST_F(SendTestTest, AChannelThatIsNotSetUpSaysWhatItLacksAtOnce) {
    // Without setUpChannels every channel lacks its settings; the outcomes are checked at once,
    // without served, because they come during sendTest itself, and pending() of 0 shows nothing
    // was queued.
    startListening();
    notices->sendTest(NoticeChannel::Ntfy);
    notices->sendTest(NoticeChannel::Webhook);
    notices->sendTest(NoticeChannel::Telegram);
    EXPECT_EQ(outcomes, (Outcomes{
                            {NoticeChannel::Ntfy, "ntfy is not set up: give the topic's URL."},
                            {NoticeChannel::Webhook, "The webhook is not set up: give its URL."},
                            {NoticeChannel::Telegram,
                             "Telegram is not set up: give the bot's token and the chat id."},
                        }));
    EXPECT_EQ(notices->pending(), 0U);
}

}  // namespace
}  // namespace brevanto
