#include "link/portmap.h"

#include <vector>

#include <gtest/gtest.h>

namespace brevanto {
namespace {

TEST(PortMap, DefaultTable) {
    const std::pair<int, const char*> cases[] = {
        {1, "/dev/ttyS0"},
        {4, "/dev/ttyS3"},
        {5, "/dev/ttyUSB0"},
        {12, "/dev/ttyUSB7"},
        {13, "/dev/ttyACM0"},
        {20, "/dev/ttyACM7"},
        {21, "/dev/ttyS4"},
        {29, "/dev/ttyS12"},
        {30, "hid:0665:5161"},
        {0, ""},
        {31, ""},
    };
    const PortMap map;
    for (const auto& [number, path] : cases) {
        EXPECT_EQ(map.devicePath(number), path) << number;
    }
}

TEST(PortMap, OverridesWinAndEmptyOnesDoNot) {
    const PortMap map({{12, "/tmp/sim/ttyINV"}, {3, ""}, {31, "/dev/ttyX"}});
    EXPECT_EQ(map.devicePath(12), "/tmp/sim/ttyINV");
    EXPECT_EQ(map.devicePath(3), "/dev/ttyS2");
    EXPECT_EQ(map.devicePath(31), "/dev/ttyX");
    EXPECT_EQ(map.devicePathFor("\\\\.\\COM12"), "/tmp/sim/ttyINV");
    EXPECT_EQ(map.devicePathFor("com3"), "/dev/ttyS2");
    // Only a path the owner wrote is the owner's to be told about.
    EXPECT_TRUE(map.isMapped(12));
    EXPECT_FALSE(map.isMapped(3));
    EXPECT_FALSE(map.isMapped(4));
}

// What a search tries and the settings list shows: the built-in ports, then
// those beyond them that [Ports] names (network bridges, more USB units).
TEST(PortMap, PortNumbersAreTheBuiltInOnesThenTheMappedOnesBeyond) {
    const PortMap map({{33, "tcp://10.0.0.2:8899"}, {3, "/dev/x"}, {31, ""}, {40, "/dev/y"}});
    std::vector<int> expected;
    for (int n = 1; n <= 30; ++n) {
        expected.push_back(n);
    }
    expected.push_back(33);
    expected.push_back(40);
    EXPECT_EQ(map.portNumbers(), expected);
}

TEST(PortMap, PortNames) {
    EXPECT_EQ(PortMap::portNumber("COM1"), 1);
    EXPECT_EQ(PortMap::portNumber("\\\\.\\COM29"), 29);
    EXPECT_EQ(PortMap::portNumber("Com7"), 7);
    for (const char* bad : {"", "COM", "COMx", "COM-1", "COM+1", "LPT1", "COM1 ", "COM999"}) {
        EXPECT_FALSE(PortMap::portNumber(bad)) << bad;
    }
    EXPECT_FALSE(PortMap().devicePathFor("COM40"));
    EXPECT_EQ(PortMap::portName(12), "COM12");
}

}  // namespace
}  // namespace brevanto
