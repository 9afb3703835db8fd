#include "notify/noticepost.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace brevanto {
namespace {

using nlohmann::json;

constexpr const char* kJson = "Content-Type: application/json";

// A header holds one line: a line break from a setting would start a header
// of its own.
std::string oneLine(std::string_view text) {
    std::string line(text);
    std::erase_if(line, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    return line;
}

const char* priorityOf(NoticeUrgency urgency) {
    switch (urgency) {
        case NoticeUrgency::Urgent:
            return "urgent";
        case NoticeUrgency::High:
            return "high";
        case NoticeUrgency::Default:
            break;
    }
    return "default";
}

// A line of the journal may hold bytes that are no UTF-8 (a label typed in
// another code page): they are replaced rather than lose the notice.
std::string jsonText(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

HttpPost ntfyPost(const Notice& notice, const NtfySettings& ntfy) {
    HttpPost post{
        ntfy.url,
        {"Content-Type: text/plain; charset=utf-8", "Title: " + oneLine(notice.title),
         std::string("Priority: ") + priorityOf(notice.urgency), "Tags: " + oneLine(notice.tag)},
        notice.text};
    if (!ntfy.token.empty()) {
        post.headers.push_back("Authorization: Bearer " + oneLine(ntfy.token));
    }
    return post;
}

HttpPost webhookPost(const Notice& notice, const WebhookSettings& webhook) {
    const json body = {{"event", notice.event},
                       {"text", notice.text},
                       {"at", notice.at},
                       {"inverter", notice.inverter}};
    return {webhook.url, {kJson}, jsonText(body)};
}

HttpPost telegramPost(const Notice& notice, const TelegramSettings& telegram,
                      std::string_view api) {
    const json body = {{"chat_id", telegram.chatId}, {"text", notice.title + "\n" + notice.text}};
    return {std::string(api) + "/bot" + oneLine(telegram.token) + "/sendMessage",
            {kJson},
            jsonText(body)};
}

}  // namespace brevanto
