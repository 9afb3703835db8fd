#include "support/hubbuilder.h"

#include "support/tempdir.h"

namespace brevanto::testing {

std::unique_ptr<Hub> HubBuilder::buildHub(QueuedInvoker& invoker, const std::string& ini) {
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
                       [this](const MailJob& job, const auto& event, const std::atomic<bool>&) {
                           {
                               std::lock_guard lock(m_mailsMutex);
                               m_mails.push_back(job);
                           }
                           event("mailed: " + job.message.body);
                           return false;
                       }});
}

std::vector<MailJob> HubBuilder::mails() const {
    std::lock_guard lock(m_mailsMutex);
    return m_mails;
}

}  // namespace brevanto::testing
