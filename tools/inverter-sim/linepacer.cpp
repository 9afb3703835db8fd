/*
 * Turns byte counts into line time. ReceiveLine dates each byte the PC sent, and TransmitLine
 * schedules replies back to back and hands out the chunks of the front reply that have crossed by
 * now.
 */
#include "inverter-sim/linepacer.h"

#include <algorithm>

namespace brevanto::sim {

std::chrono::nanoseconds byteTimes(uint64_t count) {
    constexpr uint64_t kNanosPerSecond = 1'000'000'000;
    // Splitting whole seconds from the remainder keeps count times 10^9 from overflowing. For
    // example, 241 bytes give 1 s plus 4,166,666 ns.
    const uint64_t nanos = count / kBytesPerSecond * kNanosPerSecond +
                           count % kBytesPerSecond * kNanosPerSecond / kBytesPerSecond;
    return std::chrono::nanoseconds(nanos);
}

SteadyTime ReceiveLine::arrived(SteadyTime readAt) {
    if (!m_paced) {
        return readAt;
    }
    // A byte read after the run would have finished starts a new run. Three bytes read together at
    // t arrive at t plus one, two and three byte times.
    if (m_runBytes == 0 || readAt >= m_runStart + byteTimes(m_runBytes)) {
        m_runStart = readAt;
        m_runBytes = 0;
    }
    ++m_runBytes;
    return m_runStart + byteTimes(m_runBytes);
}

void TransmitLine::send(std::vector<uint8_t> bytes, SteadyTime start) {
    if (bytes.empty()) {
        return;
    }
    if (m_paced) {
        // A reply queued while the line is busy starts when the one before it ends: two 10-byte
        // replies sent at t start at t and at t plus 10 byte times.
        start = std::max(start, m_lineFree);
        m_lineFree = start + byteTimes(bytes.size());
    }
    m_replies.push_back({std::move(bytes), start});
}

std::optional<SteadyTime> TransmitLine::nextDue() const {
    if (m_replies.empty()) {
        return std::nullopt;
    }
    const Reply& reply = m_replies.front();
    return m_paced ? reply.start + byteTimes(chunkEnd(reply, reply.written)) : reply.start;
}

std::span<const uint8_t> TransmitLine::due(SteadyTime now) const {
    if (m_replies.empty()) {
        return {};
    }
    const Reply& reply = m_replies.front();
    size_t end = reply.bytes.size();
    if (m_paced) {
        end = reply.written;
        while (end < reply.bytes.size() && reply.start + byteTimes(chunkEnd(reply, end)) <= now) {
            end = chunkEnd(reply, end);
        }
    }
    return std::span(reply.bytes).subspan(reply.written, end - reply.written);
}

size_t TransmitLine::chunkEnd(const Reply& reply, size_t from) const {
    const size_t left = reply.bytes.size() - from;
    return from + std::min(m_chunk, left);
}

void TransmitLine::written(size_t count) {
    Reply& reply = m_replies.front();
    reply.written += count;
    if (reply.written == reply.bytes.size()) {
        m_replies.pop_front();
    }
}

}  // namespace brevanto::sim
