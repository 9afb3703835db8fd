// The unit's USB port moves the line's bytes in 8-byte HID reports: commands
// go out cut into reports, replies come back in reports padded with zeros.
// These functions do that cutting and the putting back together.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace brevanto {

// The data bytes of one report either way.
inline constexpr std::size_t kHidReportSize = 8;
// What one write() to a hidraw node carries: the report number, then data.
using HidOutputReport = std::array<std::uint8_t, kHidReportSize + 1>;

// The writes that send `command`: report number 0 and 8 data bytes each, the
// last one padded with zeros. The unit has no numbered reports, and hidraw
// drops a leading report number 0 before the data go out; without it a
// report whose first data byte is 0x00 would lose that byte instead.
std::vector<HidOutputReport> hidReports(std::span<const std::uint8_t> command);

// The bytes of one input report that belong to the reply: up to and
// including its CR, or the whole report when it holds none. What follows a
// CR is padding or noise. Zeros before it are data: a check byte can be 0.
std::span<const std::uint8_t> replyPartOf(std::span<const std::uint8_t> report);

// Puts one reply together from its input reports, whatever their size.
class HidReplyAssembler {
public:
    // Takes the next report; reports after the CR are no part of this reply.
    void feed(std::span<const std::uint8_t> report);
    // True once the CR has come: a lost report leaves it false for good.
    bool complete() const { return m_complete; }
    const std::vector<std::uint8_t>& reply() const { return m_reply; }

private:
    std::vector<std::uint8_t> m_reply;
    bool m_complete = false;
};

}  // namespace brevanto
