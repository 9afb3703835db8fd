/*
 * Builds a Hub over the builder's own directory, clock and prompts, writing the settings file
 * first, and gives it a mail function that either records each mail under a mutex or waits until
 * the hub cancels it. mails() copies the recorded list under the same mutex, so a test reads it
 * from its own thread while the hub's worker adds to it.
 */
#include "support/hubbuilder.h"

#include <chrono>
#include <thread>

#include "support/tempdir.h"

namespace brevanto::testing {

std::unique_ptr<Hub> HubBuilder::buildHub(QueuedInvoker& invoker, const std::string& ini) {
    // Written before the hub is made, so the file is already in place at the settings path the
    // environment names.
    writeFile(dir / "brevanto.INI", ini);
    return std::make_unique<Hub>(
        HubEnvironment{clock,
                       DateTimeFormat{"%d.%m.%Y", "%H:%M:%S"},
                       prompts,
                       invoker,
                       dir.path(),
                       dir / "brevanto.INI",
                       serveWeb,
                       {.anyFreePortForTests = true},
                       [this, hold = holdMails](const MailJob& job, const auto& event,
                                                const std::atomic<bool>& cancel) {
                           // hold is a copy taken when the hub is built, so changing holdMails
                           // afterwards does not reach this hub.
                           if (hold) {
                               // The worker sets it without a notify.
                               while (!cancel) {
                                   // The flag is polled every millisecond, because nothing wakes
                                   // this loop when it is set.
                                   std::this_thread::sleep_for(std::chrono::milliseconds(1));
                               }
                               return true;
                           }
                           {
                               // The lock ends before event is called, so the event callback never
                               // runs while the mutex is held.
                               std::lock_guard lock(m_mailsMutex);
                               m_mails.push_back(job);
                           }
                           event("mailed: " + job.message.body);
                           return false;
                       },
                       false,
                       mailDrainLimit});
}

std::vector<MailJob> HubBuilder::mails() const {
    std::lock_guard lock(m_mailsMutex);
    return m_mails;
}

}  // namespace brevanto::testing
