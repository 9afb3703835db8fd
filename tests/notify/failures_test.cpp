// A notice that does not go out: a passing failure (the server's "later",
// no connection) is tried again and then given up, a refusal for good is
// not tried again, and either way the journal says so once, at the notice
// given up, without the URL or the token. A server that takes the
// connection and never answers holds up only its own channel, and a full
// queue gives up its oldest notice.
#include <gtest/gtest.h>

#include "noticesfixture.h"
#include "support/freeport.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;

struct Failure {
    int status;
    std::size_t tries;
};

void PrintTo(const Failure& failure, std::ostream* out) {
    *out << "HTTP " << failure.status;
}

class FailuresTest : public testing::NoticesFixture, public ::testing::WithParamInterface<Failure> {
protected:
    // Nothing of the channels' addresses or tokens in any line written.
    void expectNoSecretIn(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find(testing::kBotToken), std::string::npos) << line;
            EXPECT_EQ(line.find(testing::kNtfyToken), std::string::npos) << line;
            EXPECT_EQ(line.find("/bot"), std::string::npos) << line;
            EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
        }
    }
};

TEST_P(FailuresTest, ANoticeIsTriedAsItsAnswerDeservesThenJournaledOnceWithoutTheToken) {
    const Failure failure = GetParam();
    setUpChannels();
    settings.ntfyUrl.clear();
    settings.webhookUrl.clear();
    telegram.answerWith(failure.status);
    start();

    journal.WriteEvent(EventKind::InverterFault, EventLevel::Error, "Fault 01: fan locked.");
    ASSERT_TRUE(served([this] { return notices->pending() == 0 && echoed().size() == 2; }));

    EXPECT_EQ(telegram.requests().size(), failure.tries);
    const std::string givenUp =
        "Notice to Telegram not sent: HTTP " + std::to_string(failure.status) + ".";
    EXPECT_EQ(echoedAt(EventLevel::Error),
              (std::vector<std::string>{"Fault 01: fan locked.", givenUp}));
    expectNoSecretIn(echoed());
    expectNoSecretIn(journal.list().texts());
}

// The server's "later" is worth the tries of half an hour; any other
// refusal would only be refused again.
INSTANTIATE_TEST_SUITE_P(Answers, FailuresTest,
                         ::testing::Values(Failure{503, 4}, Failure{500, 4}, Failure{429, 4},
                                           Failure{401, 1}, Failure{404, 1}, Failure{400, 1}));

class ChannelTroubleTest : public testing::NoticesFixture {};

TEST_F(ChannelTroubleTest, NoServerAtTheAddressIsTriedAgainThenGivenUp) {
    setUpChannels();
    settings.webhookUrl = "http://127.0.0.1:" + std::to_string(testing::unusedPort()) + "/hook";
    start();
    journal.WriteEvent(EventKind::LineFault, "Line fault: 07.03.2015 14:02:11");
    ASSERT_TRUE(served([this] { return notices->pending() == 0 && echoed().size() == 2; }));
    EXPECT_EQ(echoed().back(), "Notice to the webhook not sent: no connection.");
    EXPECT_EQ(ntfy.requests().size(), 1U);
    EXPECT_EQ(telegram.requests().size(), 1U);
}

// The silent server would hold ntfy's try for the whole minute: the other
// channels and the writer of the line go on meanwhile, notice after notice.
TEST_F(ChannelTroubleTest, AServerThatNeverAnswersHoldsUpOnlyItsOwnChannel) {
    testing::SilentServer silent;
    setUpChannels();
    settings.ntfyUrl = silent.url("/brevanto-alerts");
    NoticeTransport slow = transport();
    slow.totalTimeout = std::chrono::seconds(60);
    start(slow);

    journal.WriteEvent(EventKind::LineFault, "Line fault: 07.03.2015 14:02:11");
    journal.WriteEvent(EventKind::LineRestored, "Line restored: 07.03.2015 15:10:00");
    ASSERT_TRUE(served([this] {
        return webhook.requests().size() == 2 && telegram.requests().size() == 2 &&
               notices->pending() == 2;
    }));
    EXPECT_TRUE(ntfy.requests().empty());
    EXPECT_EQ(echoed().size(), 2U) << "nothing given up yet";
    // The end cuts the try short; what waited is said not sent.
    notices->drainAtClose(0ms);
    EXPECT_EQ(notices->pending(), 2U);
    EXPECT_EQ(echoedAt(EventLevel::Error),
              (std::vector<std::string>{"Notice to ntfy not sent: the program ended.",
                                        "Notice to ntfy not sent: the program ended."}));
}

TEST_F(ChannelTroubleTest, AFullQueueGivesUpItsOldestWaitingNotice) {
    testing::SilentServer silent;
    setUpChannels();
    settings.ntfyUrl = silent.url("/brevanto-alerts");
    settings.webhookUrl.clear();
    settings.telegramToken.clear();
    NoticeTransport small = transport();
    small.mostWaiting = 3;
    start(small);

    for (const char* line : {"first", "second", "third", "fourth", "fifth"}) {
        journal.WriteEvent(EventKind::InverterWarning, line);
    }
    ASSERT_TRUE(served([this] { return echoedAt(EventLevel::Error).size() == 2; }));
    EXPECT_EQ(echoedAt(EventLevel::Error),
              (std::vector<std::string>{"Notice to ntfy not sent: its queue is full.",
                                        "Notice to ntfy not sent: its queue is full."}));
    EXPECT_EQ(notices->pending(), 3U);
}

}  // namespace
}  // namespace brevanto
