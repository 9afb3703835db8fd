/*
 * Tests two report helpers. reportedBytes takes one written message and gives the payload up to
 * and including the first CR, or nothing when the message does not fit a report. inputReport pads
 * a reply's last chunk with zeros to eight bytes.
 */
#include "inverter-sim/hidreports.h"

#include <vector>

#include <gtest/gtest.h>

namespace brevanto::sim {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(InverterSimHidReports, AReportCarriesItsBytesUpToTheCrAndNotThePaddingAfter) {
    struct Case {
        const char* what;
        Bytes message;
        std::optional<Bytes> carried;
    };
    // The zero check byte case shows the cut is made at the CR, not at the first zero. Bytes after
    // the first CR are dropped even when nonzero. A wrong or missing report number, a message over
    // nine bytes, or a bare number yields nothing.
    const Case cases[] = {
        {"a whole report",
         {0, 'M', 'U', 'C', 'H', 'G', 'C', '0', '3'},
         Bytes{'M', 'U', 'C', 'H', 'G', 'C', '0', '3'}},
        {"the end, padded", {0, '0', 0x9A, 0x0B, 0x0D, 0, 0, 0, 0}, Bytes{'0', 0x9A, 0x0B, 0x0D}},
        {"a zero check byte before the CR",
         {0, 'Q', 0x00, 0x00, 0x0D, 0, 0, 0, 0},
         Bytes{'Q', 0x00, 0x00, 0x0D}},
        {"what follows a CR", {0, 'A', 0x0D, 'B', 0x0D, 0, 0, 0, 0}, Bytes{'A', 0x0D}},
        {"a short write", {0, 'Q', 'I', 'D'}, Bytes{'Q', 'I', 'D'}},
        {"another report number", {1, 'Q', 'I', 'D', 0x0D, 0, 0, 0, 0}, std::nullopt},
        {"no report number", {'Q', 'P', 'I', 'G', 'S', 0xB7, 0xA9, 0x0D}, std::nullopt},
        {"too long", {0, 'M', 'U', 'C', 'H', 'G', 'C', '0', '3', '0'}, std::nullopt},
        {"nothing after the number", {0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto carried = reportedBytes(c.message);
        // Presence is compared first, so a value where none was expected fails before anything is
        // dereferenced.
        ASSERT_EQ(carried.has_value(), c.carried.has_value());
        if (carried) {
            EXPECT_EQ(Bytes(carried->begin(), carried->end()), *c.carried);
        }
    }
}

TEST(InverterSimHidReports, AReplysLastReportIsPaddedWithZeros) {
    const Bytes tail{'4', 0x49, 0x29, 0x0D};
    EXPECT_EQ(inputReport(tail), (HidReport{'4', 0x49, 0x29, 0x0D, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace brevanto::sim
