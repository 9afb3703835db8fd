/*
 * Runs the program's mails on the generic delivery worker. SendMail reads the settings and the
 * attachment at once, composes a dated message and queues it. Each try calls the given delivery,
 * whose true marks a passing failure. The journal names a mail by its first line and shows retry
 * waits in whole minutes, or in seconds when under a minute.
 */
#include "mail/mailworker.h"

#include <fstream>
#include <sstream>

namespace brevanto {
namespace {

// Whole minutes when there is at least one, so 300000 ms reads 5 min; 1500 ms reads 1 s.
std::string minutes(std::chrono::milliseconds delay) {
    const auto whole = std::chrono::duration_cast<std::chrono::minutes>(delay).count();
    return whole >= 1
               ? std::to_string(whole) + " min"
               : std::to_string(std::chrono::duration_cast<std::chrono::seconds>(delay).count()) +
                     " s";
}

// The file as it is now, if there is one: a missing file sends no attachment.
std::optional<MailAttachment> readAttachment(const std::filesystem::path& path) {
    // The error code keeps is_regular_file from throwing; an empty path, a directory or a path
    // that cannot be checked all give no attachment.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // A file that failed to open has failbit without eof, and gives no attachment.
    if (!file && !file.eof()) {
        return std::nullopt;
    }
    return MailAttachment{path.filename().string(), bytes.str()};
}

std::string what(const MailJob& job) {
    return firstLine(job.message.body);
}

// Each try is journaled; a mail that is lost is an error.
DeliveryWorker<MailJob>::Words mailWords() {
    return {
        .retry =
            [](const MailJob& job, std::chrono::milliseconds delay) {
                return JournalLine{EventLevel::Information, "Mail to be tried again in " +
                                                                minutes(delay) + ": " + what(job)};
            },
        .givenUp =
            [](const MailJob& job, std::size_t tries, const DeliveryTry&) {
                return JournalLine{
                    EventLevel::Information,
                    "Mail given up after " + std::to_string(tries) + " tries: " + what(job)};
            },
        .noRoom =
            [](const MailJob& job) {
                return JournalLine{EventLevel::Error, "Mail not sent: " + what(job) +
                                                          " (the queue of mails is full)."};
            },
        .notSent =
            [](const MailJob& job) {
                return JournalLine{EventLevel::Error, "Mail not sent: " + what(job)};
            },
    };
}

}  // namespace

MailWorker::MailWorker(const Services& services, std::function<MailSettings()> settings,
                       MailDelivery delivery, RetryDelays retryDelays)
    : m_services(services),
      m_settings(std::move(settings)),
      m_worker(services, MailQueue(), std::move(retryDelays), mailWords(),
               [delivery = std::move(delivery)](const MailJob& job, const auto& event,
                                                const std::atomic<bool>& cancel) {
                   // No failure text is set, so the worker journals givenUp only after the last
                   // retry, never at a refusal for good.
                   return DeliveryTry{.again = delivery(job, event, cancel)};
               }) {}

void MailWorker::SendMail(const std::string& body, const std::filesystem::path& attachment) {
    // The settings are taken once, on the main thread, and travel with the job, so a later change
    // leaves a queued mail as it was.
    MailSettings settings = m_settings();
    m_worker.push(MailJob{settings, composeMail(settings.address, body, readAttachment(attachment),
                                                m_services.clock.now())});
}

// The job and its last try are dropped: the listener only learns that a mail finished.
Subscription MailWorker::addFinishedListener(std::function<void()> listener) {
    return m_worker.addFinishedListener(
        [listener = std::move(listener)](const MailJob&, const DeliveryTry&) { listener(); });
}

}  // namespace brevanto
