/*
 * Fills a new settings record with every key's default by walking the key table. Also reads and
 * rewrites the comma-separated notice-topic lists, one of which each channel keeps.
 */
#include "store/tdati.h"

#include <algorithm>
#include <cctype>
#include <variant>

#include "platform/texttrim.h"
#include "store/settingskeys.h"

namespace brevanto {
namespace {

bool sameWord(std::string_view typed, std::string_view word) {
    // Only the typed side is lowercased, which works because every word in kNoticeTopicWords is
    // already lowercase. The lengths must match, so "fault" does not match "faults".
    return std::equal(typed.begin(), typed.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

}  // namespace

TDati::TDati() {
    for (const SettingKey& key : settingKeys()) {
        // Each field is set through its filling accessor, so every field named in the table starts
        // at its default.
        std::visit([this](const auto& field) { field.of(*this) = field.defaultValue; }, key.field);
    }
}

bool listsNoticeTopic(std::string_view topics, NoticeTopic topic) {
    const std::string_view word = kNoticeTopicWords[static_cast<std::size_t>(topic)];
    while (!topics.empty()) {
        const auto comma = topics.find(',');
        // Blanks are trimmed first, so " Faults ,line" names Faults.
        if (sameWord(trimmed(topics.substr(0, comma)), word)) {
            return true;
        }
        // Without another comma the loop ends; a trailing comma leaves an empty rest, which also
        // ends it.
        topics = comma == std::string_view::npos ? std::string_view{} : topics.substr(comma + 1);
    }
    return false;
}

std::string withNoticeTopic(std::string_view topics, NoticeTopic topic, bool listed) {
    std::string list;
    // The list is rebuilt in table order. Example: "line,faults" with Battery turned on gives
    // "faults,line,battery". Unknown words drop out and duplicates collapse.
    for (std::size_t i = 0; i < kNoticeTopicWords.size(); ++i) {
        const auto each = static_cast<NoticeTopic>(i);
        if (each == topic ? listed : listsNoticeTopic(topics, each)) {
            list += (list.empty() ? "" : ",") + std::string(kNoticeTopicWords[i]);
        }
    }
    return list;
}

}  // namespace brevanto
