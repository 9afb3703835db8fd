/*
 * Checks splitReply over many sizes and fill patterns. The segments must rejoin into the reply and
 * none may be empty. There must be at least min(size, 3) of them. The first segment sits at the
 * given start, and each later one follows its predecessor by a gap within the shortest and longest
 * segment gaps.
 */
#include "inverter-sim/replysegments.h"

#include <gtest/gtest.h>

namespace brevanto::sim {
namespace {

const SteadyTime kStart = SteadyTime{} + std::chrono::seconds(1000);

TEST(InverterSimReplySegments, CutsAReplyIntoThreeOrMorePiecesPausedBetweenWithNothingLost) {
    // A fixed seed makes the splits repeatable. One generator is shared by all rounds, so each
    // round draws new cuts.
    std::mt19937 random(1);
    for (const size_t size : {1u, 2u, 3u, 5u, 7u, 18u, 110u}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << size << " bytes, round " << round);
            std::vector<uint8_t> reply(size);
            for (size_t i = 0; i < size; ++i) {
                // Bytes differ within a reply and between rounds, so a reordered or repeated slice
                // fails the rejoin check.
                reply[i] = static_cast<uint8_t>(i * 7 + round);
            }
            const std::vector<ReplySegment> segments = splitReply(reply, kStart, random);
            // One- or two-byte replies cannot give three non-empty pieces, so for them the floor
            // is the size.
            EXPECT_GE(segments.size(), std::min<size_t>(size, 3));
            std::vector<uint8_t> joined;
            for (size_t i = 0; i < segments.size(); ++i) {
                EXPECT_FALSE(segments[i].bytes.empty());
                joined.insert(joined.end(), segments[i].bytes.begin(), segments[i].bytes.end());
                const auto gap = segments[i].at - (i == 0 ? kStart : segments[i - 1].at);
                if (i == 0) {
                    EXPECT_EQ(gap, SteadyTime::duration::zero());
                } else {
                    EXPECT_GE(gap, kShortestSegmentGap);
                    EXPECT_LE(gap, kLongestSegmentGap);
                }
            }
            EXPECT_EQ(joined, reply);
        }
    }
}

}  // namespace
}  // namespace brevanto::sim
