/*
 * Converts between the PC's report writes and serial bytes: reportedBytes strips the report number
 * and the padding after a CR, and inputReport zero pads a reply chunk to a full report.
 */
#include "inverter-sim/hidreports.h"

#include <algorithm>

#include "link/frames.h"

namespace brevanto::sim {

std::optional<std::span<const uint8_t>> reportedBytes(std::span<const uint8_t> message) {
    if (message.size() < 2 || message.size() > 1 + kReportBytes || message[0] != 0) {
        return std::nullopt;
    }
    const std::span<const uint8_t> data = message.subspan(1);
    const auto cr = std::find(data.begin(), data.end(), kCarriageReturn);
    // With no CR every data byte goes on, so a longer command continues in the next report.
    return cr == data.end() ? data : data.first(static_cast<size_t>(cr - data.begin()) + 1);
}

HidReport inputReport(std::span<const uint8_t> bytes) {
    HidReport report{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), report.size()), report.begin());
    return report;
}

}  // namespace brevanto::sim
