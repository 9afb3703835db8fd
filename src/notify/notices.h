// The owner's notices on their phone: the journal's lines of the kinds an
// owner cares about, and the day's energy, pushed to ntfy, a webhook and a
// Telegram bot, each channel with the topics the owner chose for it
// ([Notify]). Line faults and returns go as "line", the switches between
// line and battery as "battery", the inverter's faults and warnings as
// theirs (an end with its problem's), the silent alarm as "silent" and the
// day's energy as "summary". Mail keeps its own notices and switches.
//
// Lines are routed on the main thread, whichever thread wrote them, and
// each channel posts from a thread of its own (NoticeWorker), so neither
// the writer of a line nor another channel waits for a server. Settings
// are read at each notice, through the getter, as the mails read theirs.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/linkstate.h"
#include "notify/noticechannel.h"
#include "notify/noticesettings.h"
#include "notify/openproblems.h"
#include "notify/silentalarm.h"
#include "platform/listeners.h"
#include "platform/services.h"
#include "store/eventlog.h"
#include "store/tdati.h"

namespace brevanto {

class Notices {
public:
    // Told on the main thread how a test went, in the words the settings
    // page shows: "Test notice sent to Telegram." or why it was not.
    using TestFinished = std::function<void(NoticeChannel channel, const std::string& outcome)>;

    // `settings` gives the live [Notify] settings (noticeSettings); the
    // link's state names the inverter and drives the silent alarm.
    Notices(const Services& services, EventLog& journal, std::function<NoticeSettings()> settings,
            LinkState& linkState, NoticeTransport transport = {});
    // Ends the channels' threads without waiting: see drainAtClose.
    ~Notices();
    Notices(const Notices&) = delete;
    Notices& operator=(const Notices&) = delete;

    // [Notify] SilentMinutes, for the silent alarm.
    void configure(const TDati& settings);

    // The day's energy, for the channels that take "summary". Main thread.
    void daySummary(std::string text);
    // "Send a test": one notice to `channel`, whatever its topics, tried
    // once; its outcome goes to the test listeners. Main thread.
    void sendTest(NoticeChannel channel);
    [[nodiscard]] Subscription addTestFinishedListener(TestFinished listener) {
        return m_testFinished.add(std::move(listener));
    }

    // Its timer is bound to a real one as the main window's timers are.
    SilentAlarm& silentAlarm() { return m_alarm; }

    // Notices handed to the channels and not yet out of them (any thread).
    std::size_t pending() const;
    // The program's end: the channels get up to `limit` together to send
    // what waits, while the main thread's inbox is served; each notice
    // still unsent is journaled. Then their threads end.
    void drainAtClose(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Ends the channels' threads, cutting short the posts under way.
    void stop();

private:
    void route(EventKind kind, const std::string& line);
    std::vector<NoticeTopic> topicsOf(EventKind kind);
    void send(const Notice& notice, std::span<const NoticeTopic> topics);
    HttpPost postOf(NoticeChannel channel, const Notice& notice,
                    const NoticeSettings& settings) const;
    void testFinished(NoticeChannel channel, const DeliveryTry& last);
    NoticeWorker& worker(NoticeChannel channel);

    const Services& m_services;
    std::function<NoticeSettings()> m_settings;
    const LinkState& m_linkState;
    const std::string m_telegramApi;
    OpenProblems m_problems;
    Listeners<NoticeChannel, std::string> m_testFinished;
    std::array<std::unique_ptr<NoticeWorker>, kNoticeChannelCount> m_workers;
    std::vector<Subscription> m_workerFinished;
    SilentAlarm m_alarm;
    // A line posted to the main thread finds the notices gone once this is.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // First to go: no line reaches the notices once they are being taken down.
    Subscription m_lines;
};

}  // namespace brevanto
