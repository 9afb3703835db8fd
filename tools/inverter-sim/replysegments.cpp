/*
 * Cuts a reply into timed pieces. It picks distinct cut positions at random, sorts them, and
 * stamps each piece with a time that grows by a random gap. Everything comes from the caller's
 * generator, so the same seed repeats the same cuts and pauses.
 */
#include "inverter-sim/replysegments.h"

#include <algorithm>
#include <numeric>

namespace brevanto::sim {

std::vector<ReplySegment> splitReply(std::span<const uint8_t> reply, SteadyTime at,
                                     std::mt19937& random) {
    // Never more pieces than bytes; a one-byte reply gives one piece, and an empty reply gives a
    // single empty piece.
    const size_t pieces = std::min<size_t>(reply.size(), 3 + random() % 2);
    // Distinct cut places inside the reply, in order.
    std::vector<size_t> cuts(reply.size() > 1 ? reply.size() - 1 : 0);
    std::iota(cuts.begin(), cuts.end(), size_t{1});
    std::shuffle(cuts.begin(), cuts.end(), random);
    cuts.resize(pieces > 0 ? pieces - 1 : 0);
    std::sort(cuts.begin(), cuts.end());
    cuts.push_back(reply.size());

    std::uniform_int_distribution<int> gapMillis(static_cast<int>(kShortestSegmentGap.count()),
                                                 static_cast<int>(kLongestSegmentGap.count()));
    std::vector<ReplySegment> segments;
    size_t start = 0;
    for (const size_t end : cuts) {
        // The first piece goes at `at`, with no gap before it.
        if (!segments.empty()) {
            at += std::chrono::milliseconds(gapMillis(random));
        }
        segments.push_back({{reply.begin() + static_cast<ptrdiff_t>(start),
                             reply.begin() + static_cast<ptrdiff_t>(end)},
                            at});
        start = end;
    }
    return segments;
}

}  // namespace brevanto::sim
