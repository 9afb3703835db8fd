#include "notify/noticechannel.h"

#include "notify/httpposting.h"
#include "notify/noticesettings.h"

namespace brevanto {
namespace {

JournalLine notSent(NoticeChannel channel, const std::string& why) {
    return {EventLevel::Error,
            std::string("Notice to ") + channelName(channel) + " not sent: " + why};
}

// Only a notice given up is journaled, once: a try that fails may still
// be followed by one that goes out.
NoticeWorker::Words noticeWords(NoticeChannel channel) {
    return {
        .retry = {},
        .givenUp = [channel](
                       const NoticeJob&, std::size_t,
                       const DeliveryTry& last) { return notSent(channel, last.failure + "."); },
        .noRoom = [channel](const NoticeJob&) { return notSent(channel, "its queue is full."); },
        .notSent = [channel](const NoticeJob&) { return notSent(channel, "the program ended."); },
    };
}

NoticeWorker::Attempt noticeAttempt(const NoticeTransport& transport) {
    return [transport](const NoticeJob& job, const NoticeWorker::Event&,
                       const std::atomic<bool>& cancel) {
        DeliveryTry tried = postOverHttp(job.post, {transport.extraCaFile, transport.connectTimeout,
                                                    transport.totalTimeout, &cancel});
        // A try the end cut short stays a try cut short.
        if (job.test && !cancel) {
            tried.again = false;
        }
        return tried;
    };
}

}  // namespace

std::unique_ptr<NoticeWorker> noticeWorker(const Services& services, NoticeChannel channel,
                                           const NoticeTransport& transport) {
    return std::make_unique<NoticeWorker>(
        services,
        DeliveryQueue<NoticeJob>(transport.mostWaiting, [](const NoticeJob&) { return true; }),
        transport.retryDelays, noticeWords(channel), noticeAttempt(transport));
}

}  // namespace brevanto
