// The unit's USB port speaks in 8-byte HID reports both ways: the PC writes
// the report number 0 and eight bytes of the command, zero padded after its
// CR; the unit answers in reports of eight bytes, the last zero padded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace brevanto::sim {

constexpr size_t kReportBytes = 8;

using HidReport = std::array<uint8_t, kReportBytes>;

// What a message written to the node carries to the unit's serial line: the
// bytes after the report number, up to and including a CR; what follows the
// CR is padding. Zero bytes before the CR are the command's (a check byte
// can be 0). None when the message is no report: not report number 0, or
// not one to eight bytes after it.
std::optional<std::span<const uint8_t>> reportedBytes(std::span<const uint8_t> message);

// Up to eight bytes of a reply as the report the PC reads.
HidReport inputReport(std::span<const uint8_t> bytes);

}  // namespace brevanto::sim
