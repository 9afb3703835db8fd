// Which mail makes room when the queue is full: the mail on its way is
// never given up, the day's logs are kept over notices, and among notices
// the oldest goes.
#include "mail/mailqueue.h"

#include <ostream>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

// "N..." is a notice, "L..." a day's log with its file.
MailJob mail(const std::string& name) {
    std::optional<MailAttachment> file;
    if (name.starts_with("L")) {
        file = MailAttachment{name + ".csv", "rows"};
    }
    return MailJob{{}, composeMail("owner@example.test", name, std::move(file), {})};
}

std::vector<std::string> names(const MailQueue& queue) {
    std::vector<std::string> result;
    for (const MailJob& job : queue) {
        result.push_back(job.message.body);
    }
    return result;
}

struct Case {
    std::vector<std::string> queued;  // the first is on its way
    std::string pushed;
    std::string givenUp;  // empty: there was room
    std::vector<std::string> after;
};

void PrintTo(const Case& c, std::ostream* out) {
    for (const std::string& name : c.queued) {
        *out << name << " ";
    }
    *out << "+ " << c.pushed;
}

class MailQueueFull : public ::testing::TestWithParam<Case> {};

TEST_P(MailQueueFull, GivesUpTheOldestNoticeWaitingAndKeepsTheLogs) {
    const Case& c = GetParam();
    MailQueue queue(4);
    for (const std::string& name : c.queued) {
        ASSERT_FALSE(queue.push(mail(name)).has_value());
    }
    const std::optional<MailJob> givenUp = queue.push(mail(c.pushed));
    EXPECT_EQ(givenUp ? givenUp->message.body : "", c.givenUp);
    EXPECT_EQ(names(queue), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailQueueFull,
    ::testing::Values(Case{{"N1", "N2", "N3"}, "N4", "", {"N1", "N2", "N3", "N4"}},
                      // The first notice is being sent: the next one makes room.
                      Case{{"N1", "N2", "N3", "N4"}, "N5", "N2", {"N1", "N3", "N4", "N5"}},
                      Case{{"N1", "L1", "N2", "L2"}, "N3", "N2", {"N1", "L1", "L2", "N3"}},
                      Case{{"N1", "L1", "L2", "N2"}, "L3", "N2", {"N1", "L1", "L2", "L3"}},
                      // Only logs wait: a new notice is the one given up...
                      Case{{"N1", "L1", "L2", "L3"}, "N2", "N2", {"N1", "L1", "L2", "L3"}},
                      Case{{"L1", "L2", "L3", "L4"}, "N1", "N1", {"L1", "L2", "L3", "L4"}},
                      // ... and a new log takes the place of the oldest log waiting.
                      Case{{"N1", "L1", "L2", "L3"}, "L4", "L1", {"N1", "L2", "L3", "L4"}}));

TEST(MailQueue, TheBoundIsAHundredMails) {
    MailQueue queue;
    for (int i = 0; i < 100; ++i) {
        ASSERT_FALSE(queue.push(mail("N" + std::to_string(i))).has_value()) << i;
    }
    EXPECT_EQ(queue.push(mail("N100"))->message.body, "N1");
    EXPECT_EQ(queue.size(), 100U);
}

}  // namespace
}  // namespace brevanto
