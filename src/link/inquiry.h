// Any query command's exchange, judged by the frame alone: the unit knows far
// more questions than the three the reading cycle asks, and each answer is
// "(" + text + check + CR whatever the question. What the text means is left
// to whoever asked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brevanto {

enum class InquiryOutcome {
    NotSent,      // not connected, or the frame did not go out
    Answered,     // "(" + text + good check + CR
    Refused,      // "(NAK" with a good check
    Silent,       // nothing came back
    Garbled,      // something came that is no good frame (bad check, no CR, over-long ...)
    OtherFamily,  // a good frame that opens with '^' (the PI18 family)
};

struct InquiryReply {
    InquiryOutcome outcome = InquiryOutcome::NotSent;
    std::string text;  // Answered: between "(" and the check bytes; OtherFamily: after '^'

    bool operator==(const InquiryReply&) const = default;
};

// What came back to a frame that went out: `count` is the read's result
// (bytes received, more than the buffer held when over-long, 0 or less for
// nothing) and `stored` what the buffer holds of it.
InquiryReply judgeInquiryReply(int count, std::span<const uint8_t> stored);

// "PI30" from a QPI answer's text: "PI" and its digits; nothing for any other text.
std::optional<std::string> protocolIdIn(std::string_view text);

}  // namespace brevanto
