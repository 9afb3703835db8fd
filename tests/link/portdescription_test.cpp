// How the settings list tells each kind of port, and whether it is there.
#include "link/portdescription.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace brevanto {
namespace {

using testing::TempDir;
using testing::writeFile;

// These fake sysfs and dev roots hold one USB unit. The uevent of hidraw2 carries vendor 0665 and
// product 5161, and a matching node under dev makes that unit present.
TEST(PortDescription, EachKindOfPortSaysWhatItIsAndWhetherItIsThere) {
    TempDir dir;
    const HidRoots roots{dir / "sys", dir / "dev"};
    std::filesystem::create_directories(dir / "sys" / "hidraw2" / "device");
    std::filesystem::create_directories(dir / "dev");
    writeFile(dir / "sys" / "hidraw2" / "device" / "uevent",
              "HID_ID=0003:00000665:00005161\nHID_NAME=Cypress Semiconductor USB to Serial\n");
    writeFile(dir / "dev" / "hidraw2", "");
    writeFile(dir / "adapter", "");
    const std::string adapter = (dir / "adapter").string();

    // A plain path is present when a file exists there.
    EXPECT_EQ(portDescription(3, adapter, roots), "COM3 is " + adapter + " (present)");
    EXPECT_EQ(portDescription(6, "/dev/ttyUSB1", roots), "COM6 is /dev/ttyUSB1 (not present now)");
    // A hid: name is matched against the uevent's HID_ID. The found node and its HID_NAME are
    // shown in the line.
    EXPECT_EQ(portDescription(30, "hid:0665:5161", roots),
              "COM30 is the inverter's USB port hid:0665:5161 (present: " +
                  (dir / "dev" / "hidraw2").string() + ", Cypress Semiconductor USB to Serial)");
    // With the extra A1B2 field, no unit under these roots matches, so the line says not plugged
    // in rather than not present.
    EXPECT_EQ(portDescription(32, "hid:0665:5161:A1B2", roots),
              "COM32 is the inverter's USB port hid:0665:5161:A1B2 (not plugged in now)");
    EXPECT_EQ(portDescription(33, "/dev/hidraw7", roots),
              "COM33 is the USB port /dev/hidraw7 (not present now)");
    // A bridge is not probed when the list is built. An empty path means the port is not mapped.
    EXPECT_EQ(portDescription(31, "tcp://192.168.1.50:8899", roots),
              "COM31 is the network bridge tcp://192.168.1.50:8899 (reached when connecting)");
    EXPECT_EQ(portDescription(40, "", roots), "COM40 is not mapped to a device");
}

}  // namespace
}  // namespace brevanto
