// The mails waiting for the mail worker: at most a hundred. Past the bound,
// a notice (a mail without attachment) makes room first, the oldest one:
// the day's logs are kept over notices, and the latest notices over the
// older ones (see DeliveryQueue).
#pragma once

#include <cstddef>
#include <string>

#include "mail/deliveryqueue.h"
#include "mail/mailmessage.h"
#include "mail/mailsettings.h"

namespace brevanto {

struct MailJob {
    MailSettings settings;
    MailMessage message;
};

// A notice is a mail without a file: a switch, a fault, the day's energy.
bool isNotice(const MailJob& job);

class MailQueue : public DeliveryQueue<MailJob> {
public:
    static constexpr std::size_t kMostMails = 100;

    explicit MailQueue(std::size_t most = kMostMails) : DeliveryQueue(most, isNotice) {}
};

// The first line of a mail's body: how the journal names a mail.
std::string firstLine(const std::string& body);

}  // namespace brevanto
