/*
 * Cuts a command into zero-padded output reports and rebuilds a reply from input reports, keeping
 * only the bytes of each report up to its CR. The assembler stops taking reports once a CR has
 * arrived.
 */
#include "link/hidframing.h"

#include <algorithm>

#include "link/frames.h"

namespace brevanto {

std::vector<HidOutputReport> hidReports(std::span<const std::uint8_t> command) {
    std::vector<HidOutputReport> reports;
    // A 10-byte command gives two reports: data bytes 0 to 7, then bytes 8 and 9 followed by six
    // zeros; an empty command gives none.
    for (std::size_t at = 0; at < command.size(); at += kHidReportSize) {
        const auto data = command.subspan(at, std::min(kHidReportSize, command.size() - at));
        HidOutputReport report{};  // report number 0, zero padding
        std::copy(data.begin(), data.end(), report.begin() + 1);
        reports.push_back(report);
    }
    return reports;
}

std::span<const std::uint8_t> replyPartOf(std::span<const std::uint8_t> report) {
    const auto cr = std::find(report.begin(), report.end(), kCarriageReturn);
    if (cr == report.end()) {
        return report;
    }
    return report.first(static_cast<std::size_t>(cr - report.begin()) + 1);
}

void HidReplyAssembler::feed(std::span<const std::uint8_t> report) {
    if (m_complete) {
        return;
    }
    const auto part = replyPartOf(report);
    m_reply.insert(m_reply.end(), part.begin(), part.end());
    // A report whose part is empty or lacks a CR leaves the reply open for the next one.
    m_complete = !part.empty() && part.back() == kCarriageReturn;
}

}  // namespace brevanto
