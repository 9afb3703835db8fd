// Which link a port name chooses.
#include "link/transportkind.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace brevanto {
namespace {

TEST(TransportKindTest, TheNameChoosesTheLink) {
    testing::TempDir dir;
    testing::writeFile(dir / "hidraw3", "");
    std::filesystem::create_symlink(dir / "hidraw3", dir / "inverter-hid");
    // The target is relative, so it has to be resolved against the link's own directory rather
    // than the working directory to reach hidraw3 and count as Hid.
    std::filesystem::create_symlink("inverter-hid", dir / "relative-link");
    // Two hops, link to link to hidraw3: the kind follows the chain to its end.
    std::filesystem::create_symlink(dir / "inverter-hid", dir / "link-to-link");
    // hidraw9 is never created, yet the case expects Hid, so a link whose target is missing still
    // counts by its target's name.
    std::filesystem::create_symlink(dir / "hidraw9", dir / "inverter-hid-unplugged");
    // Here the link's own name says hidraw but its target does not, and the case expects Serial:
    // the target decides, not the name typed.
    std::filesystem::create_symlink(dir / "ttyUSB0", dir / "hidraw-named-link");

    struct Case {
        std::string name;
        TransportKind kind;
    };
    const Case cases[] = {
        {"tcp://192.168.1.50:8899", TransportKind::Tcp},
        {"tcp://bridge", TransportKind::Tcp},  // malformed, for the bridge to refuse
        {"hid:0665:5161", TransportKind::Hid},
        {"hid:0665:5161:SER", TransportKind::Hid},
        {"/dev/hidraw0", TransportKind::Hid},
        {(dir / "inverter-hid").string(), TransportKind::Hid},
        {(dir / "relative-link").string(), TransportKind::Hid},
        {(dir / "link-to-link").string(), TransportKind::Hid},
        {(dir / "inverter-hid-unplugged").string(), TransportKind::Hid},
        {(dir / "hidraw-named-link").string(), TransportKind::Serial},
        {"/dev/ttyUSB0", TransportKind::Serial},
        {"/dev/serial/by-id/usb-hidraw", TransportKind::Serial},
        {"", TransportKind::Serial},
    };
    // The last two cases show that hidraw somewhere other than the start of the final name is not
    // enough, and that an empty name falls to Serial.
    for (const auto& c : cases) {
        EXPECT_EQ(transportKindOf(c.name), c.kind) << c.name;
    }
}

}  // namespace
}  // namespace brevanto
