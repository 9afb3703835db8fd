// The program's mails go out here, one at a time and in the order they were
// asked for, on a thread of their own: the window never waits for the
// network. SendMail takes the settings and reads the attachment at once, so
// a file rewritten at the day change goes as it was. A mail that meets a
// passing failure (no connection, a time-out, a 4xx reply) is tried again
// three times over about half an hour, each try journaled; a refusal for
// good is not. At most MailQueue::kMostMails wait (see MailQueue for which
// one makes room). Every event line reaches the journal through the main
// thread, in order.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "mail/deliveryworker.h"
#include "mail/mailmessage.h"
#include "mail/mailqueue.h"
#include "mail/mailsettings.h"
#include "platform/listeners.h"
#include "platform/mailsender.h"
#include "platform/services.h"

namespace brevanto {

// One try at delivering a mail, on the worker's thread: its event lines go
// to `event` as they happen; true when a passing failure is worth another
// try. It gives up soon once `cancel` is set (the program is ending).
using MailDelivery =
    std::function<bool(const MailJob& job, const std::function<void(std::string)>& event,
                       const std::atomic<bool>& cancel)>;

class MailWorker final : public MailSender {
public:
    // The waits before the second, third and fourth try.
    using RetryDelays = std::vector<std::chrono::milliseconds>;
    static RetryDelays halfAnHour() { return halfAnHourOfRetries(); }

    MailWorker(const Services& services, std::function<MailSettings()> settings,
               MailDelivery delivery, RetryDelays retryDelays = halfAnHour());
    // Ends the thread without waiting for the queue: see drainAtClose.
    ~MailWorker() override = default;
    MailWorker(const MailWorker&) = delete;
    MailWorker& operator=(const MailWorker&) = delete;

    // Main thread; returns at once. A mail given up because the queue is
    // full is journaled: "Mail not sent: " and its first line.
    void SendMail(const std::string& body, const std::filesystem::path& attachment) override;

    // Told on the main thread after every mail's way out (sent, failed, or
    // given up): the settings dialog enables "Send Test Email" again.
    [[nodiscard]] Subscription addFinishedListener(std::function<void()> listener);

    // The program's end: the queue gets up to `limit` to go out, while the
    // main thread's inbox is served; each mail still unsent is journaled
    // with its body's first line. Then the thread ends.
    void drainAtClose(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        m_worker.drainAtClose(limit);
    }
    // Ends the thread, cutting short the try under way and dropping what
    // is queued.
    void stop() { m_worker.stop(); }

    // Mails asked for and not yet out of the worker (any thread).
    std::size_t pending() const { return m_worker.pending(); }

private:
    const Services& m_services;
    std::function<MailSettings()> m_settings;
    DeliveryWorker<MailJob> m_worker;
};

}  // namespace brevanto
