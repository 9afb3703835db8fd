// The one way tests build a hub as the program does: in a fresh working
// directory with its own settings file, the tests' date and time formats, a
// clock the test moves, recorded prompts, any free port for the pages, and
// mails recorded instead of sent. The hub and window fixtures both take it.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hub/hub.h"
#include "platform/queuedinvoker.h"
#include "support/manualclock.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"

namespace brevanto::testing {

class HubBuilder {
public:
    // Writes `ini` as the settings file and builds the hub on `invoker` as
    // its main thread's inbox.
    std::unique_ptr<Hub> buildHub(QueuedInvoker& invoker, const std::string& ini);

    // The mails as they would have gone out, in order (any thread adds).
    std::vector<MailJob> mails() const;

    // The hub serves its pages, on any free port for port 0.
    bool serveWeb = false;
    // Mails wait for a server that never answers, until the close gives up
    // on them after `mailDrainLimit`.
    bool holdMails = false;
    std::chrono::milliseconds mailDrainLimit = std::chrono::seconds(10);
    TempDir dir;
    ManualClock clock;
    RecordingPrompts prompts;

private:
    mutable std::mutex m_mailsMutex;
    std::vector<MailJob> m_mails;
};

}  // namespace brevanto::testing
