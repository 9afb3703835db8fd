#include "link/inquiry.h"

#include <algorithm>

#include "link/framecrc.h"
#include "link/frames.h"

namespace brevanto {
namespace {

constexpr uint8_t kOtherFamilyStart = 0x5E;  // '^'
constexpr std::string_view kRefusal = "NAK";
// The opening byte, two check bytes and the CR.
constexpr size_t kShortestFrame = 1 + kCheckAndCrLength;

// The check covers every byte before the two check bytes, the opening one
// included; FrameCrc raises a check byte the way the unit does.
bool checkMatches(std::span<const uint8_t> frame) {
    const size_t at = frame.size() - kCheckAndCrLength;
    const uint16_t check = FrameCrc(frame.first(at));
    return frame[at] == highByte(check) && frame[at + 1] == lowByte(check);
}

bool isWholeFrame(int count, std::span<const uint8_t> stored) {
    return static_cast<size_t>(count) == stored.size() && stored.size() >= kShortestFrame &&
           stored.back() == kCarriageReturn && checkMatches(stored);
}

std::string textOf(std::span<const uint8_t> frame) {
    return std::string(frame.begin() + 1, frame.end() - kCheckAndCrLength);
}

}  // namespace

InquiryReply judgeInquiryReply(int count, std::span<const uint8_t> stored) {
    if (count <= 0) {
        return {InquiryOutcome::Silent, {}};
    }
    // A frame that opens with neither byte is no answer: our own command come
    // back over a loopback plug has a good check too.
    if (!isWholeFrame(count, stored) ||
        (stored.front() != kFrameStart && stored.front() != kOtherFamilyStart)) {
        return {InquiryOutcome::Garbled, {}};
    }
    std::string text = textOf(stored);
    if (stored.front() == kOtherFamilyStart) {
        return {InquiryOutcome::OtherFamily, std::move(text)};
    }
    if (text == kRefusal) {
        return {InquiryOutcome::Refused, {}};
    }
    return {InquiryOutcome::Answered, std::move(text)};
}

std::optional<std::string> protocolIdIn(std::string_view text) {
    constexpr std::string_view kPrefix = "PI";
    if (!text.starts_with(kPrefix) || text.size() == kPrefix.size() ||
        !std::all_of(text.begin() + kPrefix.size(), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::string(text);
}

}  // namespace brevanto
