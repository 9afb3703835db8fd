#include "mail/mailqueue.h"

#include <algorithm>
#include <iterator>

namespace brevanto {

MailQueue::MailQueue(std::size_t most) : m_most(std::max<std::size_t>(most, 2)) {}

std::optional<MailJob> MailQueue::push(MailJob job) {
    if (m_jobs.size() < m_most) {
        m_jobs.push_back(std::move(job));
        return std::nullopt;
    }
    const auto waiting = std::next(m_jobs.begin());
    auto given = std::find_if(waiting, m_jobs.end(), isNotice);
    if (given == m_jobs.end()) {
        if (isNotice(job)) {
            return job;
        }
        given = waiting;
    }
    MailJob dropped = std::move(*given);
    m_jobs.erase(given);
    m_jobs.push_back(std::move(job));
    return dropped;
}

bool isNotice(const MailJob& job) {
    return !job.message.attachment.has_value();
}

std::string firstLine(const std::string& body) {
    return body.substr(0, body.find_first_of("\r\n"));
}

}  // namespace brevanto
