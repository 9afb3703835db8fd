/*
 * Routes journal lines of the kinds that matter to the owner, together with the day's summary and
 * test notices, to the three channels' workers. The constructor makes one worker per channel,
 * indexed by the channel's value, and subscribes to the journal. A line reaches route(), which
 * picks topics through topicsOf() (updating the open problems) and hands the notice to send().
 * send() reads the settings once and pushes a post to each channel that is set up and takes any of
 * the topics. Test outcomes come back through each worker's finished listener to testFinished().
 * At the end, drainAtClose waits, stops the workers, serves the inbox, then journals what stayed
 * unsent.
 */
#include "notify/notices.h"

#include <algorithm>
#include <utility>

namespace brevanto {
namespace {

// The kinds handed to the journal's listener; Connection, InverterSetting, InverterControl and
// Plain are not among them.
constexpr std::array kNoticeKinds = {
    EventKind::LineFault,      EventKind::LineRestored,    EventKind::ModeSwitch,
    EventKind::InverterFault,  EventKind::InverterWarning, EventKind::InverterProblemEnded,
    EventKind::InverterSilent,
};

// Also the order in which one notice is pushed to the channels.
constexpr std::array kChannels = {NoticeChannel::Ntfy, NoticeChannel::Webhook,
                                  NoticeChannel::Telegram};

std::string notSetUp(NoticeChannel channel) {
    switch (channel) {
        case NoticeChannel::Ntfy:
            return "ntfy is not set up: give the topic's URL.";
        case NoticeChannel::Webhook:
            return "The webhook is not set up: give its URL.";
        case NoticeChannel::Telegram:
            return "Telegram is not set up: give the bot's token and the chat id.";
    }
    // Only for a value outside the enum.
    return {};
}

}  // namespace

Notices::Notices(const Services& services, EventLog& journal,
                 std::function<NoticeSettings()> settings, LinkState& linkState,
                 NoticeTransport transport)
    : m_services(services),
      m_settings(std::move(settings)),
      m_linkState(linkState),
      m_telegramApi(transport.telegramApi),
      m_alarm(services.clock, journal, linkState) {
    for (const NoticeChannel channel : kChannels) {
        // Slots are indexed by the channel's value, which worker() relies on.
        auto& slot = m_workers[static_cast<std::size_t>(channel)];
        slot = noticeWorker(services, channel, transport);
        // The subscription is kept in m_workerFinished so the listener lives as long as the
        // Notices; only test jobs are reported.
        m_workerFinished.push_back(slot->addFinishedListener(
            [this, channel](const NoticeJob& job, const DeliveryTry& last) {
                if (job.test) {
                    testFinished(channel, last);
                }
            }));
    }
    // A line written on the main thread is routed at once, in its order
    // among the notices asked for directly. One from another thread is
    // routed on the main thread, where the notices go: until then the
    // listener touches only the inbox, which outlives them.
    m_lines = journal.addListener(
        kNoticeKinds, [this, &inbox = services.mainThread, alive = std::weak_ptr<bool>(m_alive)](
                          EventKind kind, std::string_view line) {
            if (inbox.onMainThread()) {
                route(kind, std::string(line));
                return;
            }
            // The line is copied because the view lasts only for this call.
            inbox.post([this, alive, kind, line = std::string(line)] {
                if (alive.lock()) {
                    route(kind, line);
                }
            });
        });
}

Notices::~Notices() {
    // Cancelling first means no line reaches route() while the workers are stopped.
    m_lines.cancel();
    stop();
}

void Notices::configure(const TDati& settings) {
    // Only the silent minutes are taken; the channels' settings are read afresh at each notice.
    m_alarm.setMinutes(settings.silentMinutes);
}

void Notices::daySummary(std::string text) {
    const std::array topics = {NoticeTopic::Summary};
    send(summaryNotice(std::move(text), m_services.clock.now(), m_linkState.inverterSerial()),
         topics);
}

void Notices::sendTest(NoticeChannel channel) {
    const NoticeSettings settings = m_settings();
    // Not set up: the listener is told at once, and nothing is queued or journaled.
    if (!settings.isSetUp(channel)) {
        m_testFinished.notify(channel, notSetUp(channel));
        return;
    }
    const Notice notice = testNotice(m_services.clock.now(), m_linkState.inverterSerial());
    // `true` marks a test: it skips the topics, is tried once, and its outcome returns through the
    // finished listener.
    worker(channel).push({postOf(channel, notice, settings), true});
}

void Notices::route(EventKind kind, const std::string& line) {
    // topicsOf runs first and may change m_problems; both run on the main thread.
    const std::vector<NoticeTopic> topics = topicsOf(kind);
    send(lineNotice(kind, line, m_services.clock.now(), m_linkState.inverterSerial()), topics);
}

// The open problems are kept whether or not any channel takes them.
std::vector<NoticeTopic> Notices::topicsOf(EventKind kind) {
    // A fault or warning is recorded as open before its topic is returned; an ended problem goes
    // to whatever topics m_problems gives back.
    switch (kind) {
        case EventKind::LineFault:
        case EventKind::LineRestored:
            return {NoticeTopic::Line};
        case EventKind::ModeSwitch:
            return {NoticeTopic::Battery};
        case EventKind::InverterFault:
            m_problems.cameOn(NoticeTopic::Faults);
            return {NoticeTopic::Faults};
        case EventKind::InverterWarning:
            m_problems.cameOn(NoticeTopic::Warnings);
            return {NoticeTopic::Warnings};
        case EventKind::InverterProblemEnded:
            return m_problems.ended();
        case EventKind::InverterSilent:
            return {NoticeTopic::Silent};
        case EventKind::Plain:
        case EventKind::Connection:
        case EventKind::InverterSetting:
        case EventKind::InverterControl:
            break;
    }
    return {};
}

void Notices::send(const Notice& notice, std::span<const NoticeTopic> topics) {
    // One snapshot, so all channels are judged against the same settings.
    const NoticeSettings settings = m_settings();
    for (const NoticeChannel channel : kChannels) {
        // An empty topics list gives no channel.
        const bool takes = std::any_of(topics.begin(), topics.end(), [&](NoticeTopic topic) {
            return settings.takes(channel, topic);
        });
        if (takes && settings.isSetUp(channel)) {
            worker(channel).push({postOf(channel, notice, settings)});
        }
    }
}

HttpPost Notices::postOf(NoticeChannel channel, const Notice& notice,
                         const NoticeSettings& settings) const {
    switch (channel) {
        case NoticeChannel::Ntfy:
            return ntfyPost(notice, settings.ntfy);
        case NoticeChannel::Webhook:
            return webhookPost(notice, settings.webhook);
        case NoticeChannel::Telegram:
            break;
    }
    // Telegram, and any value outside the enum, falls through to here.
    return telegramPost(notice, settings.telegram, m_telegramApi);
}

// A failed test was journaled by its channel, as every notice given up is.
void Notices::testFinished(NoticeChannel channel, const DeliveryTry& last) {
    const std::string name = channelName(channel);
    // An empty failure means it went out; only success is journaled here.
    if (last.failure.empty()) {
        const std::string sent = "Test notice sent to " + name + ".";
        m_services.events.WriteEvent(sent);
        m_testFinished.notify(channel, sent);
        return;
    }
    m_testFinished.notify(channel, "Notice to " + name + " not sent: " + last.failure + ".");
}

std::size_t Notices::pending() const {
    std::size_t waiting = 0;
    // Every slot was filled by the constructor, so none is null.
    for (const auto& channel : m_workers) {
        waiting += channel->pending();
    }
    return waiting;
}

void Notices::drainAtClose(std::chrono::milliseconds limit) {
    // The main thread's inbox is served while it waits, up to `limit`, for all the queues to
    // empty.
    m_services.mainThread.runUntil([this] { return pending() == 0; }, limit);
    stop();
    // What the channels said before they stopped comes first.
    m_services.mainThread.runPending();
    for (const auto& channel : m_workers) {
        channel->journalUnsent();
    }
}

void Notices::stop() {
    for (const auto& channel : m_workers) {
        channel->stop();
    }
}

NoticeWorker& Notices::worker(NoticeChannel channel) {
    // No bounds check: `channel` must be one of kChannels.
    return *m_workers[static_cast<std::size_t>(channel)];
}

}  // namespace brevanto
