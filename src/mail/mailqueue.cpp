/*
 * Sorts mail jobs into notices and mails with files, and names a mail by its body's first line.
 */
#include "mail/mailqueue.h"

namespace brevanto {

bool isNotice(const MailJob& job) {
    return !job.message.attachment.has_value();
}

std::string firstLine(const std::string& body) {
    return body.substr(0, body.find_first_of("\r\n"));
}

}  // namespace brevanto
