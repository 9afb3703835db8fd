// A notice as each channel's server takes it: one HTTP POST, its URL, its
// headers and its body. The secrets (ntfy's access token, the bot's token)
// travel in a header or the URL, so nothing the journal says of a post may
// quote either.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "notify/notice.h"
#include "notify/noticesettings.h"

namespace brevanto {

struct HttpPost {
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
};

// The text to the topic's URL, with Title, Priority and Tags, and the
// token as "Authorization: Bearer" when there is one.
HttpPost ntfyPost(const Notice& notice, const NtfySettings& ntfy);
// {"event", "text", "at", "inverter"} as JSON.
HttpPost webhookPost(const Notice& notice, const WebhookSettings& webhook);
// sendMessage of the Bot API at `api` ("https://api.telegram.org"), the
// title over the text.
HttpPost telegramPost(const Notice& notice, const TelegramSettings& telegram, std::string_view api);

}  // namespace brevanto
