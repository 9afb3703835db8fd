// How a bridge with a small buffer passes a reply on: in pieces, each sent
// after a pause, as it flushes whatever it has at a gap or a full buffer.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "inverter-sim/linepacer.h"

namespace brevanto::sim {

constexpr auto kShortestSegmentGap = std::chrono::milliseconds(30);
constexpr auto kLongestSegmentGap = std::chrono::milliseconds(80);

struct ReplySegment {
    std::vector<uint8_t> bytes;
    SteadyTime at;
};

// Three or four pieces (one a byte when the reply is shorter), cut at random
// places, the first at `at` and each next one 30-80 ms after the one before.
std::vector<ReplySegment> splitReply(std::span<const uint8_t> reply, SteadyTime at,
                                     std::mt19937& random);

}  // namespace brevanto::sim
