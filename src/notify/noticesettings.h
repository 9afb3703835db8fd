// The [Notify] settings a notice goes out with, copied when the notice is
// made: a change in the settings dialog never reaches a notice on its way.
#pragma once

#include <array>
#include <string>

#include "store/tdati.h"

namespace brevanto {

struct NtfySettings {
    std::string url{};    // the topic's URL
    std::string token{};  // an access token; empty: none
};

struct WebhookSettings {
    std::string url{};
};

struct TelegramSettings {
    std::string token{};  // the bot's
    std::string chatId{};
};

// The topics one channel takes, by NoticeTopic.
using NoticeTopics = std::array<bool, kNoticeTopicWords.size()>;

struct NoticeSettings {
    NtfySettings ntfy{};
    WebhookSettings webhook{};
    TelegramSettings telegram{};
    std::array<NoticeTopics, kNoticeChannelCount> topics{};  // by NoticeChannel

    // Whether the owner has given what the channel needs to send anything.
    bool isSetUp(NoticeChannel channel) const;
    bool takes(NoticeChannel channel, NoticeTopic topic) const;
};

NoticeSettings noticeSettings(const TDati& settings);

// "ntfy", "the webhook", "Telegram": how the journal names a channel.
const char* channelName(NoticeChannel channel);

}  // namespace brevanto
