// Cutting commands into the USB port's reports and putting replies back
// together from them.
#include "link/hidframing.h"

#include <gtest/gtest.h>

#include "link/frames.h"
#include "support/fixtures.h"

namespace brevanto {
namespace {

using Bytes = std::vector<uint8_t>;

// Consecutive byte values starting at first; bytesFrom(1, 5) gives 1, 2, 3, 4, 5.
Bytes bytesFrom(uint8_t first, int count) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<uint8_t>(first + i));
    }
    return bytes;
}

// Cut into 8-byte reports, the last padded with zeros, as the unit sends them.
std::vector<Bytes> inputReports(const Bytes& reply) {
    std::vector<Bytes> reports;
    // A 110-byte reply gives 14 reports: 13 full ones (104 bytes), then 6 bytes with 2 zeros of
    // padding.
    for (size_t at = 0; at < reply.size(); at += kHidReportSize) {
        Bytes report(kHidReportSize, 0);
        std::copy(reply.begin() + static_cast<long>(at),
                  reply.begin() + static_cast<long>(std::min(reply.size(), at + kHidReportSize)),
                  report.begin());
        reports.push_back(report);
    }
    return reports;
}

Bytes mainValuesReply() {
    // The first captured reply is the main-values answer, 110 bytes long, as the reply test
    // asserts.
    return testing::capturedReplies().at(0).bytes;
}

struct CommandCase {
    const char* what;
    Bytes command;
    std::vector<HidOutputReport> reports;
};

// Each output report is 9 bytes: report number 0, then 8 data bytes, zero-padded. An empty command
// gives no reports. A 20-byte command gives three reports, the last carrying 4 bytes and 4 zeros.
TEST(HidFramingTest, CommandsGoOutAsNumberedPaddedReports) {
    const Bytes mainValues = commandFrame("QPIGS");
    ASSERT_EQ(mainValues.size(), 8U);
    Bytes withZeroCheck = bytesFrom(1, 8);
    // A trailing zero still costs a whole second report, which is all zeros. The split goes by
    // length and never trims zeros.
    withZeroCheck.push_back(0x00);
    const CommandCase cases[] = {
        {"nothing", {}, {}},
        {"5 bytes", bytesFrom(1, 5), {{0, 1, 2, 3, 4, 5, 0, 0, 0}}},
        {"8 bytes fill one report",
         mainValues,
         {{0, mainValues[0], mainValues[1], mainValues[2], mainValues[3], mainValues[4],
           mainValues[5], mainValues[6], mainValues[7]}}},
        {"9 bytes, the ninth a zero",
         withZeroCheck,
         {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {"20 bytes",
         bytesFrom(1, 20),
         {{0, 1, 2, 3, 4, 5, 6, 7, 8},
          {0, 9, 10, 11, 12, 13, 14, 15, 16},
          {0, 17, 18, 19, 20, 0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hidReports(c.command), c.reports) << c.what;
    }
}

struct ReplyCase {
    const char* what;
    std::vector<Bytes> reports;
    bool complete;
    Bytes reply;
};

// The assembler keeps each byte up to and including the first CR (0x0D). Zeros before the CR are
// data, and anything after it is dropped, whether in the same report or in a later one. Reports
// shorter than 8 bytes are accepted as they come.
TEST(HidFramingTest, RepliesAreTakenUpToTheirCr) {
    const Bytes mainValues = mainValuesReply();
    ASSERT_EQ(mainValues.size(), 110U);
    std::vector<Bytes> allReports = inputReports(mainValues);
    ASSERT_EQ(allReports.size(), 14U);
    std::vector<Bytes> lostLast = allReports;
    lostLast.pop_back();
    // Losing the last report leaves 13 full reports, 13 × 8 = 104 bytes, with no CR, so complete()
    // stays false.
    Bytes firstHundredFour(mainValues.begin(), mainValues.begin() + 104);

    const ReplyCase cases[] = {
        {"one report, zero padding after the CR",
         {{'(', 'B', 0xE7, 0xC9, 0x0D, 0, 0, 0}},
         true,
         {'(', 'B', 0xE7, 0xC9, 0x0D}},
        {"a check byte of 0 before the CR",
         {{'(', 'B', 0x00, 0x12, 0x0D, 0, 0, 0}},
         true,
         {'(', 'B', 0x00, 0x12, 0x0D}},
        {"a whole report of zeros before the CR",
         {{0, 0, 0, 0, 0, 0, 0, 0}, {0x0D, 0, 0, 0, 0, 0, 0, 0}},
         true,
         {0, 0, 0, 0, 0, 0, 0, 0, 0x0D}},
        {"bytes after the CR and the reports after it",
         {{'(', 'B', 0xE7, 0xC9, 0x0D, 'x', 'y', 'z'}, {'(', 'L', 0x06, 0x07, 0x0D, 0, 0, 0}},
         true,
         {'(', 'B', 0xE7, 0xC9, 0x0D}},
        {"a reply over 14 reports", allReports, true, mainValues},
        {"reports shorter than 8 bytes",
         {{'(', 'B'}, {0xE7}, {0xC9, 0x0D}},
         true,
         {'(', 'B', 0xE7, 0xC9, 0x0D}},
        {"the report with the CR lost", lostLast, false, firstHundredFour},
    };
    for (const auto& c : cases) {
        // A fresh assembler for each case, so no bytes or completion carry over between cases.
        HidReplyAssembler assembler;
        for (const Bytes& report : c.reports) {
            assembler.feed(report);
        }
        EXPECT_EQ(assembler.complete(), c.complete) << c.what;
        EXPECT_EQ(assembler.reply(), c.reply) << c.what;
    }
}

}  // namespace
}  // namespace brevanto
