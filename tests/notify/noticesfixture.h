// The notices as the program builds them, over a real journal and the
// link's state, with the three channels pointed at web servers on loopback
// that record what they are sent. Retries wait a millisecond, so a notice
// given up is given up at once. The journal's echo keeps every line with
// its level: what standard error would show.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "link/linkstate.h"
#include "notify/notices.h"
#include "platform/queuedinvoker.h"
#include "store/eventlog.h"
#include "support/httprecorder.h"
#include "support/manualclock.h"
#include "support/recordingprompts.h"
#include "support/tempdir.h"

namespace brevanto::testing {

inline constexpr const char* kNtfyToken = "tk_ntfysecret0123";
inline constexpr const char* kBotToken = "110201543:AAHdqTcvCH1vGWJxfSeofSAs0K5PALDsaw";

class NoticesFixture : public ::testing::Test {
protected:
    NoticesFixture();

    // The transport the tests use: Telegram's API is `telegram`, retries
    // wait a millisecond.
    NoticeTransport transport() const;
    // Every channel set up towards its recorder, with the tokens above and
    // the default topics.
    void setUpChannels();
    void start() { start(transport()); }
    void start(NoticeTransport transport);

    // Waits, serving the inbox, until `done` holds.
    bool served(const std::function<bool()>& done);
    // The journal's lines as standard error gets them, in order.
    std::vector<std::string> echoed() const;
    std::vector<std::string> echoedAt(EventLevel level) const;
    // The bodies a recorder was sent, in order.
    static std::vector<std::string> bodies(const HttpRecorder& recorder);

    TempDir dir;
    ManualClock clock;
    RecordingPrompts prompts;
    QueuedInvoker invoker;
    DateTimeFormat format{"%d.%m.%Y", "%H:%M:%S"};
    EventLog journal{clock, format, prompts, dir.path()};
    Services services{clock, format, prompts, invoker, journal, dir.path()};
    LinkState link;
    TDati settings;
    HttpRecorder ntfy;
    HttpRecorder webhook;
    HttpRecorder telegram;
    std::unique_ptr<Notices> notices;

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<EventLevel, std::string>> m_echoed;
};

}  // namespace brevanto::testing
