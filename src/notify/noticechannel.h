// One channel's way out: a queue of its own and a thread of its own that
// posts its notices one at a time, with the mail's rules: a passing failure
// tried again over about half an hour, a failure for good not, at most a
// hundred waiting (the oldest gives way), and each notice given up said
// once in the journal, without the URL or the token: "Notice to Telegram
// not sent: HTTP 401." A worker per channel, rather than one for all,
// because a server that takes the connection and never answers then holds
// only its own channel, for its own time-outs and retries; one worker
// serving three channels side by side would have to interleave their
// transfers and their waits itself. Three idle threads cost nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mail/deliveryworker.h"
#include "notify/noticepost.h"
#include "platform/services.h"
#include "store/tdati.h"

namespace brevanto {

// How the notices reach their servers; the defaults are the program's.
struct NoticeTransport {
    // The Bot API; a test gives its own server's address.
    std::string telegramApi = "https://api.telegram.org";
    // Trusted besides the system's CAs: a test's own certificate.
    std::filesystem::path extraCaFile{};
    // What a server that does not answer costs each try, of its own
    // channel's time.
    std::chrono::seconds connectTimeout{15};
    std::chrono::seconds totalTimeout{30};
    std::vector<std::chrono::milliseconds> retryDelays = halfAnHourOfRetries();
    std::size_t mostWaiting = 100;
};

struct NoticeJob {
    HttpPost post;
    // "Send a test": tried once, since the owner waits for its outcome.
    bool test = false;
};

using NoticeWorker = DeliveryWorker<NoticeJob>;

std::unique_ptr<NoticeWorker> noticeWorker(const Services& services, NoticeChannel channel,
                                           const NoticeTransport& transport);

}  // namespace brevanto
