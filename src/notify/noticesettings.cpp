/*
 * Builds NoticeSettings from the stored TDati: URLs and tokens are trimmed, and each channel's
 * topic list becomes one flag per topic. It also answers whether a channel is set up and whether
 * it takes a topic. Both enums index arrays directly, so their values must stay below
 * kNoticeChannelCount and the topic count.
 */
#include "notify/noticesettings.h"

#include "platform/texttrim.h"

namespace brevanto {
namespace {

// Blanks around a pasted URL or token are the paste's, not the owner's.
std::string tidy(const std::string& typed) {
    return std::string(trimmed(typed));
}

NoticeTopics topicsOf(const std::string& list) {
    NoticeTopics topics{};
    for (std::size_t i = 0; i < topics.size(); ++i) {
        // The index is cast back to NoticeTopic, which relies on the topics being numbered from 0
        // without gaps.
        topics[i] = listsNoticeTopic(list, static_cast<NoticeTopic>(i));
    }
    return topics;
}

std::size_t indexOf(NoticeChannel channel) {
    return static_cast<std::size_t>(channel);
}

}  // namespace

bool NoticeSettings::isSetUp(NoticeChannel channel) const {
    switch (channel) {
        case NoticeChannel::Ntfy:
            return !ntfy.url.empty();
        case NoticeChannel::Webhook:
            return !webhook.url.empty();
        case NoticeChannel::Telegram:
            // Telegram needs both; a value that is blank after trimming counts as missing.
            return !telegram.token.empty() && !telegram.chatId.empty();
    }
    // A value outside the enum is never set up.
    return false;
}

bool NoticeSettings::takes(NoticeChannel channel, NoticeTopic topic) const {
    return topics[indexOf(channel)][static_cast<std::size_t>(topic)];
}

NoticeSettings noticeSettings(const TDati& settings) {
    NoticeSettings notices{
        .ntfy = {tidy(settings.ntfyUrl), tidy(settings.ntfyToken)},
        .webhook = {tidy(settings.webhookUrl)},
        .telegram = {tidy(settings.telegramToken), tidy(settings.telegramChatId)},
    };
    // noticeTopics is indexed by channel value, like topics.
    for (std::size_t i = 0; i < kNoticeChannelCount; ++i) {
        notices.topics[i] = topicsOf(settings.noticeTopics[i]);
    }
    return notices;
}

const char* channelName(NoticeChannel channel) {
    switch (channel) {
        case NoticeChannel::Ntfy:
            return "ntfy";
        case NoticeChannel::Webhook:
            return "the webhook";
        case NoticeChannel::Telegram:
            return "Telegram";
    }
    // Only for a value outside the enum.
    return "";
}

}  // namespace brevanto
