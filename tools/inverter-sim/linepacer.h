// Keeps the simulated line to 2400 baud 8N1 (ten bits, 1/240 s, a byte) both
// ways, so a client meets the same timing as on a real inverter.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace brevanto::sim {

using SteadyTime = std::chrono::steady_clock::time_point;

constexpr int kBytesPerSecond = 240;

// How long count bytes take on the line; exact to the nanosecond for any
// count, rather than count times a rounded byte time.
std::chrono::nanoseconds byteTimes(uint64_t count);

// The line from the PC to the inverter: a command counts as received only once
// its bytes could have crossed it.
class ReceiveLine {
public:
    explicit ReceiveLine(bool paced) : m_paced(paced) {}

    // When a byte the simulator read at readAt has fully arrived: bytes that
    // come together queue up behind each other, as on a real line.
    SteadyTime arrived(SteadyTime readAt);

private:
    bool m_paced;
    SteadyTime m_runStart{};
    uint64_t m_runBytes = 0;
};

// Handed over to a bridge only once the whole reply has crossed.
constexpr size_t kWholeReply = SIZE_MAX;

// The line from the inverter to the PC: replies waiting or going out. Byte k
// of a reply that starts at S has fully crossed at S + (k + 1) byte times;
// the schedule is absolute, so lateness never adds up. The PC's end takes
// the bytes in chunks: one at a time as a UART hands them over, eight for a
// USB report, or the whole reply (kWholeReply); the last chunk of a reply
// may be shorter.
class TransmitLine {
public:
    explicit TransmitLine(bool paced, size_t chunk = 1) : m_paced(paced), m_chunk(chunk) {}

    // A reply begins at start, or once the one before it has gone out.
    void send(std::vector<uint8_t> bytes, SteadyTime start);

    // When the next chunk is due; none when nothing waits.
    std::optional<SteadyTime> nextDue() const;
    // Whole chunks due by now that have not been written yet, in order, from
    // the first waiting reply only.
    std::span<const uint8_t> due(SteadyTime now) const;
    void written(size_t count);
    // How much of the first waiting reply has been written already.
    size_t writtenOfReply() const { return m_replies.empty() ? 0 : m_replies.front().written; }
    bool idle() const { return m_replies.empty(); }

private:
    struct Reply {
        std::vector<uint8_t> bytes;
        SteadyTime start;
        size_t written = 0;
    };

    // Where the chunk after `from` ends in this reply.
    size_t chunkEnd(const Reply& reply, size_t from) const;

    bool m_paced;
    size_t m_chunk;
    std::deque<Reply> m_replies;
    SteadyTime m_lineFree{};
};

}  // namespace brevanto::sim
