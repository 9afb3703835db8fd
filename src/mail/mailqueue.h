// The mails waiting for the mail worker, and how many of them may wait. An
// SMTP server that takes the connection and never answers costs each mail
// half an hour of tries, so a day of mode switches behind it would pile up
// for days, with the day's logs at the end. Past the bound, a notice (a mail
// without attachment) makes room first, the oldest one: the day's logs are
// kept over notices, and the latest notices over the older ones.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "mail/mailmessage.h"
#include "mail/mailsettings.h"

namespace brevanto {

struct MailJob {
    MailSettings settings;
    MailMessage message;
};

class MailQueue {
public:
    static constexpr std::size_t kMostMails = 100;

    // `most` below 2 is taken as 2: the mail on its way and one waiting.
    explicit MailQueue(std::size_t most = kMostMails);

    // Queues `job` last. When the queue is full, the mail given up to make
    // room comes back, to be journaled: the oldest notice waiting, else
    // `job` itself when it is a notice, else the oldest mail waiting. The
    // first mail is never given up here: the worker is sending it.
    [[nodiscard]] std::optional<MailJob> push(MailJob job);

    const MailJob& front() const { return m_jobs.front(); }
    void popFront() { m_jobs.pop_front(); }
    bool empty() const { return m_jobs.empty(); }
    std::size_t size() const { return m_jobs.size(); }
    auto begin() const { return m_jobs.begin(); }
    auto end() const { return m_jobs.end(); }

private:
    std::deque<MailJob> m_jobs;
    std::size_t m_most;
};

// A notice is a mail without a file: a switch, a fault, the day's energy.
bool isNotice(const MailJob& job);

// The first line of a mail's body: how the journal names a mail.
std::string firstLine(const std::string& body);

}  // namespace brevanto
