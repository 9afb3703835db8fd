/*
 * Drives a simulated unit's responder in-process. Commands are framed as a client would send them,
 * and replies are unpacked and checked. Console lines go through parseConsoleLine and are applied
 * to the same responder.
 */
#include "tools/askedunit.h"

#include <type_traits>
#include <variant>

#include <gtest/gtest.h>

#include "link/frames.h"

namespace brevanto::sim {

Bytes received(std::string_view command) {
    Bytes frame = commandFrame(command);
    frame.pop_back();
    return frame;
}

std::vector<std::string> blankSeparated(std::string_view text) {
    std::vector<std::string> fields;
    // Each blank ends one field, so "a  b" gives "a", "", "b", and an empty text gives one empty
    // field.
    for (size_t start = 0; start <= text.size();) {
        const size_t blank = std::min(text.find(' ', start), text.size());
        fields.emplace_back(text.substr(start, blank - start));
        start = blank + 1;
    }
    return fields;
}

std::optional<Bytes> AskedUnit::frame(std::string_view command, const LocalInstant& at) {
    return m_responder.reply(received(command), at);
}

std::string AskedUnit::payload(std::string_view command, const LocalInstant& at) {
    const std::optional<Bytes> reply = frame(command, at);
    if (!reply || reply->size() < 4) {
        ADD_FAILURE() << command << " got no reply frame";
        return {};
    }
    // Strips the first byte and the last three; comparing against replyFrame(text) then shows that
    // these were a correct frame start, check and end.
    const std::string text(reply->begin() + 1, reply->end() - 3);
    EXPECT_EQ(*reply, replyFrame(text)) << command << " got a malformed frame";
    return text;
}

std::string AskedUnit::console(std::string_view line) {
    std::string answer = "ok";
    std::visit(
        [&](const auto& change) {
            using Change = std::decay_t<decltype(change)>;
            if constexpr (std::is_same_v<Change, Rejected>) {
                answer = "error " + change.reason;
            } else if constexpr (requires { m_responder.apply(change); }) {
                using Outcome = decltype(m_responder.apply(change));
                if constexpr (std::is_void_v<Outcome>) {
                    m_responder.apply(change);
                } else if (const Outcome refusal = m_responder.apply(change)) {
                    answer = "error " + *refusal;
                }
            } else {
                ADD_FAILURE() << "'" << line << "' is not for the responder";
            }
        },
        parseConsoleLine(line));
    return answer;
}

// Field 17 holds b7 first.
bool AskedUnit::configurationChanged() {
    const std::vector<std::string> fields = blankSeparated(payload("QPIGS"));
    // fields[16] is field 17; its eight flag characters start at b7, so index 1 is b6.
    return fields.size() > 16 && fields[16].size() == 8 && fields[16][1] == '1';
}

}  // namespace brevanto::sim
