// Finding the unit's USB port in a sysfs-like tree made for the test.
#include "link/hiddevices.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "support/tempdir.h"

namespace brevanto {
namespace {

namespace fs = std::filesystem;

// Fixture that builds a small sysfs-like tree in a temporary directory. It holds one keyboard laid
// out with links, as the kernel lays it out, two entries carrying the unit's ids, one entry with a
// bad HID_ID and one entry with no device under it.
class HidDevicesTest : public ::testing::Test {
protected:
    HidDevicesTest() {
        // The second root is the dev directory: each listed node is that directory plus the
        // entry's name, for example dir/dev/hidraw0.
        roots = {dir / "sys/class/hidraw", dir / "dev"};
        fs::create_directories(roots.sysClassHidraw);
        // As the kernel lists them: the class entry and "device" are links.
        const fs::path keyboard = dir / "sys/devices/usb1/1-1:1.0/0003:046D:C31C.0001";
        fs::create_directories(keyboard / "hidraw/hidraw0");
        testing::writeFile(keyboard / "uevent",
                           "DRIVER=hid-generic\nHID_ID=0003:0000046D:0000C31C\n"
                           "HID_NAME=Logitech USB Keyboard\nHID_UNIQ=\n");
        // The class entry links to the hidraw directory under the USB device, and that directory's
        // "device" links back to the device. Reading hidrawN/device/uevent through the class root
        // therefore reaches the keyboard's uevent.
        fs::create_directory_symlink(keyboard, keyboard / "hidraw/hidraw0/device");
        fs::create_directory_symlink(keyboard / "hidraw/hidraw0", roots.sysClassHidraw / "hidraw0");

        // hidraw10 carries a serial and hidraw2 has no HID_UNIQ line. Listing hidraw2 before
        // hidraw10 shows that the order is by number, not by string.
        addDevice("hidraw10",
                  "HID_ID=0003:00000665:00005161\nHID_NAME=" + kUnitName + "\nHID_UNIQ=SER-B\n");
        addDevice("hidraw2", "HID_ID=0003:00000665:00005161\nHID_NAME=" + kUnitName + "\n");
        // Neither this entry nor the empty hidraw3 below it may appear in the list, so five
        // entries yield three devices.
        addDevice("hidraw4", "HID_ID=not-an-id\n");
        fs::create_directories(roots.sysClassHidraw / "hidraw3");  // no device under it
    }

    // Plain directories and no links, so a listing that only reads hidrawN/device/uevent sees
    // these entries the same way it sees the keyboard.
    void addDevice(const std::string& sysName, const std::string& uevent) {
        fs::create_directories(roots.sysClassHidraw / sysName / "device");
        testing::writeFile(roots.sysClassHidraw / sysName / "device/uevent", uevent);
    }

    const std::string kUnitName = "Cypress Semiconductor USB to Serial";
    testing::TempDir dir;
    HidRoots roots;
};

TEST_F(HidDevicesTest, ListsTheDevicesThatSayTheirIdsInNumberOrder) {
    const auto devices = listHidDevices(roots);
    ASSERT_EQ(devices.size(), 3U);
    EXPECT_EQ(devices[0].sysName, "hidraw0");
    EXPECT_EQ(devices[0].node, (dir / "dev/hidraw0").string());
    // HID_ID gives the ids as eight hex digits; 0000046D parses to the 16-bit vendor 0x046D.
    EXPECT_EQ(devices[0].vendor, 0x046D);
    EXPECT_EQ(devices[0].product, 0xC31C);
    EXPECT_EQ(devices[0].name, "Logitech USB Keyboard");
    EXPECT_EQ(devices[1].sysName, "hidraw2");
    EXPECT_EQ(devices[2].sysName, "hidraw10");
    EXPECT_EQ(devices[2].serial, "SER-B");
    // A sysfs root that does not exist yields an empty list rather than an error.
    EXPECT_TRUE(listHidDevices({dir / "no-sysfs", dir / "dev"}).empty());
}

// Both hidraw2 and hidraw10 carry 0665:5161, which kInverterVendorId and kInverterProductId are
// expected to match. Without a serial, the first match in number order wins, which is hidraw2.
TEST_F(HidDevicesTest, FindsTheUnitByItsIdsAndSerial) {
    const auto first = findHidDevice(roots, kInverterVendorId, kInverterProductId);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->node, (dir / "dev/hidraw2").string());
    EXPECT_EQ(first->name, kUnitName);

    const auto bySerial = findHidDevice(roots, kInverterVendorId, kInverterProductId, "SER-B");
    ASSERT_TRUE(bySerial.has_value());
    EXPECT_EQ(bySerial->node, (dir / "dev/hidraw10").string());

    // An unknown serial or a product id off by one finds nothing, even when the other ids match.
    EXPECT_FALSE(findHidDevice(roots, kInverterVendorId, kInverterProductId, "SER-C"));
    EXPECT_FALSE(findHidDevice(roots, kInverterVendorId, 0x5162));
}

// The name is "hid:", then 1 to 4 hex digits of vendor, then the product, then an optional serial.
// Short ids are padded ("665" becomes 0x0665), and the serial is everything after the third colon,
// colons included. Empty parts, five digits, a "0x" prefix, a sign and a plain path are all
// rejected.
TEST(HidDeviceNameTest, ParsesIdsAndSerial) {
    struct Case {
        const char* name;
        bool valid;
        uint16_t vendor = 0;
        uint16_t product = 0;
        const char* serial = "";
    };
    const Case cases[] = {
        {"hid:0665:5161", true, 0x0665, 0x5161},
        {"hid:665:abcd", true, 0x0665, 0xABCD},
        {"hid:0665:5161:SER:B", true, 0x0665, 0x5161, "SER:B"},
        {"hid:0665", false},
        {"hid:0665:", false},
        {"hid:0665:5161:", false},
        {"hid::5161", false},
        {"hid:06650:5161", false},
        {"hid:0x65:5161", false},
        {"hid:-665:5161", false},
        {"/dev/hidraw0", false},
    };
    for (const auto& c : cases) {
        const auto parsed = parseHidDeviceName(c.name);
        // ASSERT stops the loop at the first case whose validity differs, naming that case.
        ASSERT_EQ(parsed.has_value(), c.valid) << c.name;
        if (parsed) {
            EXPECT_EQ(parsed->vendor, c.vendor) << c.name;
            EXPECT_EQ(parsed->product, c.product) << c.name;
            EXPECT_EQ(parsed->serial, c.serial) << c.name;
        }
    }
}

}  // namespace
}  // namespace brevanto
