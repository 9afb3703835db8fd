// The USB stand-in alone, told when each reply's bytes have come over the
// unit's serial line: the reports a client of its node exchanges with it.
#include "inverter-sim/hidstandin.h"

#include <string>

#include <gtest/gtest.h>

#include "link/frames.h"
#include "support/tempdir.h"
#include "tools/frontenddriver.h"
#include "tools/hidclient.h"

namespace brevanto::sim {
namespace {

using brevanto::testing::HidClient;
using brevanto::testing::takeFromPc;
using brevanto::testing::TempDir;
using std::chrono::nanoseconds;

TEST(InverterSimHidStandIn, TakesACommandFromReportsAndAnswersAReportEveryEightBytesTime) {
    const TempDir dir;
    HidStandIn hid(HidOptions{.directory = dir.path().string()}, /*paced=*/true);
    EXPECT_EQ(hid.address(), (dir / "dev" / "hidraw0").string());
    HidClient client(dir / "dev" / "hidraw0");
    // Twelve bytes: a full report and one of four bytes and padding.
    client.sendCommand("MUCHGC030");
    std::vector<uint8_t> fromPc;
    takeFromPc(hid, fromPc, commandFrame("MUCHGC030").size());
    EXPECT_EQ(fromPc, commandFrame("MUCHGC030"));

    const std::vector<uint8_t> reply = replyFrame(std::string(16, '2'));
    const SteadyTime start = std::chrono::steady_clock::now();
    hid.send(reply, start);
    for (const size_t end : {8u, 16u, 20u}) {
        SCOPED_TRACE(end);
        const SteadyTime due = start + byteTimes(end);
        EXPECT_EQ(hid.nextDue(), due);
        hid.writeDue(due - nanoseconds(1));
        EXPECT_FALSE(client.readable());
        hid.writeDue(due);
        std::vector<uint8_t> expected(reply.begin() + static_cast<ptrdiff_t>((end - 1) / 8 * 8),
                                      reply.begin() + static_cast<ptrdiff_t>(end));
        expected.resize(8, 0);
        EXPECT_EQ(client.readReport(), expected);
    }
    EXPECT_EQ(hid.nextDue(), std::nullopt);
}

}  // namespace
}  // namespace brevanto::sim
