// The mail worker's queue: order, the attachment as it was, passing
// failures tried again, and what is left at the program's end. The
// deliveries here are stand-ins that the test holds and releases.
#include "mail/mailworker.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "support/manualclock.h"
#include "support/recordingeventsink.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

using namespace std::chrono_literals;
using testing::waitUntil;

// Holds every delivery until released; answers "try again" while told to.
class HeldDelivery {
public:
    MailDelivery function() {
        // The lambda captures this, so a HeldDelivery has to outlive any worker that holds its
        // function.
        return [this](const MailJob& job, const std::function<void(std::string)>& event,
                      const std::atomic<bool>& cancel) {
            std::unique_lock lock(m_mutex);
            // The job is recorded before the wait, which lets a test see that a delivery has begun
            // while it is still held.
            m_jobs.push_back(job);
            m_changed.notify_all();
            while (m_held && !cancel) {
                // Waits in 5 ms slices rather than forever: a cancel is only an atomic flag and
                // does not notify the condition variable, so it is noticed at the next wake-up.
                m_changed.wait_for(lock, 5ms);
            }
            event("tried " + job.message.body);
            // Cut short, as a real session is at the end: worth another try.
            if (cancel) {
                // A cancel is checked before the count of passing failures, so a cut-short try
                // never uses one of them up.
                return true;
            }
            if (m_passingFailures > 0) {
                --m_passingFailures;
                return true;
            }
            return false;
        };
    }
    void release() {
        // Taking the lock before clearing the flag keeps a waiting delivery from missing the
        // change between its check and its wait.
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    void failPassingly(int times) {
        std::lock_guard lock(m_mutex);
        m_passingFailures = times;
    }
    // Returns a copy taken under the lock, so the test reads a consistent list while the worker
    // thread goes on appending.
    std::vector<MailJob> jobs() const {
        std::lock_guard lock(m_mutex);
        return m_jobs;
    }

private:
    // mutable so that the const jobs() can lock it.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<MailJob> m_jobs;
    bool m_held = true;
    int m_passingFailures = 0;
};

class MailWorkerTest : public ::testing::Test {
protected:
    void start(MailWorker::RetryDelays delays = {1ms, 1ms, 1ms}) {
        // The settings lambda reads the fixture's member, not a copy made here; the 1 ms delays
        // keep retries short.
        worker = std::make_unique<MailWorker>(
            services, [this] { return settings; }, delivery.function(), std::move(delays));
        // The subscription is kept in a member, and finishedCount counts the mails the worker has
        // finished with, sent or not.
        finished = worker->addFinishedListener([this] { ++finishedCount; });
    }
    bool served(const std::function<bool()>& done) { return waitUntil(done, invoker); }
    std::vector<std::string> bodies() const {
        std::vector<std::string> result;
        for (const MailJob& job : delivery.jobs()) {
            result.push_back(job.message.body);
        }
        return result;
    }

    testing::TempDir dir;
    testing::ManualClock clock;
    testing::RecordingPrompts prompts;
    testing::RecordingEventSink events;
    QueuedInvoker invoker;
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    // Members are built in declaration order, so everything that services refers to must stay
    // declared above it.
    Services services{clock, format, prompts, invoker, events, dir.path()};
    MailSettings settings{
        .address = "owner@example.test", .smtpHost = "localhost", .smtpPort = "25"};
    HeldDelivery delivery;
    // Declared after delivery, so it is destroyed first and stops using the delivery's lambda
    // before the delivery goes.
    std::unique_ptr<MailWorker> worker;
    Subscription finished;
    int finishedCount = 0;
};

TEST_F(MailWorkerTest, MailsGoOutOneAtATimeInTheOrderAskedWhileTheCallerGoesOn) {
    start();
    worker->SendMail("first", {});
    worker->SendMail("second", {});
    worker->SendMail("third", {});
    // Asked for and queued, none out: the caller did not wait.
    ASSERT_TRUE(served([&] { return delivery.jobs().size() == 1; }));
    // The first mail is held inside the delivery yet still counted, so all three are pending.
    EXPECT_EQ(worker->pending(), 3U);
    delivery.release();
    ASSERT_TRUE(served([&] { return finishedCount == 3; }));
    EXPECT_EQ(bodies(), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(events.messages(),
              (std::vector<std::string>{"tried first", "tried second", "tried third"}));
    const MailMessage message = delivery.jobs()[0].message;
    EXPECT_EQ(message.subject, "Message from Brevanto");
    EXPECT_EQ(message.address, "owner@example.test");
}

TEST_F(MailWorkerTest, TheAttachmentGoesAsItWasWhenTheMailWasAskedFor) {
    start();
    const auto log = dir / "BasicLog_31-3-2015.csv";
    testing::writeFile(log, "the ended day\r\n");
    worker->SendMail("with", log);
    testing::writeFile(log, "");
    worker->SendMail("missing", dir / "none.csv");
    worker->SendMail("none", {});
    delivery.release();
    ASSERT_TRUE(served([&] { return finishedCount == 3; }));
    const std::vector<MailJob> jobs = delivery.jobs();
    ASSERT_TRUE(jobs[0].message.attachment.has_value());
    EXPECT_EQ(jobs[0].message.attachment->fileName, "BasicLog_31-3-2015.csv");
    EXPECT_EQ(jobs[0].message.attachment->bytes, "the ended day\r\n");
    EXPECT_FALSE(jobs[1].message.attachment.has_value());
    EXPECT_FALSE(jobs[2].message.attachment.has_value());
}

TEST_F(MailWorkerTest, APassingFailureIsTriedAgainAndEachTryJournaled) {
    start();
    delivery.release();
    delivery.failPassingly(2);
    worker->SendMail("Line fault: 07.03.2015 14:02:11", {});
    ASSERT_TRUE(served([&] { return finishedCount == 1; }));
    // Two passing failures and then a success make three tries of the one mail.
    EXPECT_EQ(delivery.jobs().size(), 3U);
    const std::vector<std::string> lines = events.messages();
    ASSERT_EQ(lines.size(), 5U);
    // The journal's five lines are try, retry notice, try, retry notice, try; a 1 ms delay shows
    // as 0 s.
    EXPECT_EQ(lines[1], "Mail to be tried again in 0 s: Line fault: 07.03.2015 14:02:11");
    EXPECT_EQ(lines[4], "tried Line fault: 07.03.2015 14:02:11");
}

TEST_F(MailWorkerTest, AfterFourTriesTheMailIsGivenUp) {
    start();
    delivery.release();
    delivery.failPassingly(10);
    worker->SendMail("Daily Energy production (31.03.2015): 1.500 kWh. \r\nTotal production", {});
    ASSERT_TRUE(served([&] { return finishedCount == 1; }));
    // Ten passing failures would be more than the worker allows: it stops after four tries.
    EXPECT_EQ(delivery.jobs().size(), 4U);
    // The journal line keeps only the body's first line, up to the line break, which leaves the
    // trailing space after kWh.
    EXPECT_EQ(events.messages().back(),
              "Mail given up after 4 tries: Daily Energy production (31.03.2015): 1.500 kWh. ");
}

// A server that never answers holds the first mail; the notices behind it
// fill the queue.
TEST_F(MailWorkerTest, AFullQueueGivesUpTheOldestNoticesWithALineEachAndKeepsTheDaysLogs) {
    // The first mail is held by the delivery, and the two mails and 97 switches after it bring the
    // pending count to exactly kMostMails, 100.
    start();
    const auto log = dir / "BasicLog_31-3-2015.csv";
    testing::writeFile(log, "the ended day\r\n");
    worker->SendMail("Line fault: 07.03.2015 14:02:11", {});
    ASSERT_TRUE(served([&] { return delivery.jobs().size() == 1; }));
    worker->SendMail("Basic variables of day 31.03.2015 in attach.", log);
    worker->SendMail("Daily Energy production (31.03.2015): 1.500 kWh. \r\nTotal production", {});
    for (std::size_t i = 3; i < MailQueue::kMostMails; ++i) {
        worker->SendMail("switch " + std::to_string(i), {});
    }
    ASSERT_EQ(worker->pending(), MailQueue::kMostMails);
    ASSERT_TRUE(events.messages().empty());

    // With the queue full, this notice makes room by giving up the oldest notice that is waiting:
    // the daily energy mail, since the first is on its way and the basic variables mail is a log.
    worker->SendMail("Line restored: 07.03.2015 15:10:00", {});
    // This log makes room by giving up the next oldest notice, switch 3, so both logs stay queued.
    worker->SendMail("Computed variables of day 31.03.2015 in attach.", log);
    EXPECT_EQ(worker->pending(), MailQueue::kMostMails);
    // The given-up lines may reach the sink only after a wait, hence served rather than checking
    // at once.
    ASSERT_TRUE(served([&] { return events.messages().size() == 2; }));
    const std::vector<std::string> givenUp{
        "Mail not sent: Daily Energy production (31.03.2015): 1.500 kWh.  (the queue of mails is "
        "full).",
        "Mail not sent: switch 3 (the queue of mails is full)."};
    EXPECT_EQ(events.messagesAt(EventLevel::Error), givenUp);
    EXPECT_EQ(events.messages(), givenUp);

    delivery.release();
    ASSERT_TRUE(served([&] { return finishedCount == static_cast<int>(MailQueue::kMostMails); }));
    const std::vector<std::string> sent = bodies();
    ASSERT_EQ(sent.size(), MailQueue::kMostMails);
    EXPECT_EQ(sent[0], "Line fault: 07.03.2015 14:02:11");
    EXPECT_EQ(sent[1], "Basic variables of day 31.03.2015 in attach.");
    // switch 3 was given up, so switch 4 follows the basic variables log.
    EXPECT_EQ(sent[2], "switch 4");
    EXPECT_EQ(sent[97], "switch 99");
    EXPECT_EQ(sent[98], "Line restored: 07.03.2015 15:10:00");
    EXPECT_EQ(sent[99], "Computed variables of day 31.03.2015 in attach.");
    EXPECT_TRUE(delivery.jobs()[99].message.attachment.has_value());
}

TEST_F(MailWorkerTest, AtTheEndWhatCouldNotGoOutIsJournaledAndNothingWaitsLonger) {
    // One 30-minute delay: a retry would wait far past the test, so only the drain can end the
    // run.
    start({30min});
    worker->SendMail("stuck", {});
    worker->SendMail("Inverter switched from Line-bypass to Battery: 07.03.2015 14:02:11", {});
    ASSERT_TRUE(served([&] { return delivery.jobs().size() == 1; }));
    // The drain cancels the held delivery, which journals its try and answers worth another try;
    // the worker then journals each unsent mail, the stuck one and the one still queued, instead
    // of waiting.
    worker->drainAtClose(50ms);
    EXPECT_EQ(events.messages(),
              (std::vector<std::string>{
                  "tried stuck", "Mail not sent: stuck",
                  "Mail not sent: Inverter switched from Line-bypass to Battery: 07.03.2015 "
                  "14:02:11"}));
    // Asked for after the end: not queued for ever, and not without a word.
    worker->SendMail("late", {});
    EXPECT_EQ(worker->pending(), 2U);
    EXPECT_EQ(events.messages().back(), "Mail not sent: late");
}

}  // namespace
}  // namespace brevanto
