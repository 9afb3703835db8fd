// Connecting: the search over COM1..COM30 and the configured port, each
// against simulators placed on chosen ports.
#include <gtest/gtest.h>

#include "connectionfixture.h"

namespace brevanto::testing {
namespace {

using Lines = std::vector<std::string>;

// The snapshot after a good connect: running, captioned Connected, with the test box disabled and
// every other field at its default.
LinkState::Snapshot connectedState() {
    return {.phase = LinkPhase::Running, .labelCaption = "Connected", .testEnabled = false};
}

// After a failed connect: Failed phase and Error caption, every other field at its default.
LinkState::Snapshot failedState() {
    return {.phase = LinkPhase::Failed, .labelCaption = "Error"};
}

// Takes the first list by value and appends the second, leaving the caller's lists untouched.
Lines concat(Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

// Groups the search tests; all the set-up is the fixture's.
class ConnectionSearchTest : public ConnectionFixture {};

TEST_F(ConnectionSearchTest, TheSearchStopsAtTheFirstPortThatAnswers) {
    // With inverters at 12 and 13 the search meets 12 first, so COM1 to COM11 each give their two
    // not-found lines and COM13 is never opened.
    placeSimulator(12);
    placeSimulator(13);
    manager.ConnectInverter();
    // Only the outcome is a connection line; the search's own lines are plain.
    EXPECT_EQ(events.messagesOf(EventKind::Connection),
              Lines{"Connected to " + portPath(12) + " port and Inverter."});
    EXPECT_EQ(takeEvents(), concat(notFoundLines(1, 11),
                                   {"Trying port COM12...", "Inverter connected.",
                                    "Connected to " + portPath(12) + " port and Inverter."}));
    EXPECT_EQ(linkState.snapshot(), connectedState());
    EXPECT_TRUE(link.isOpen());
    // The simulator at 13 still exists, because the search never took it.
    EXPECT_TRUE(portFree(13));
    EXPECT_TRUE(timer.enabled());
    EXPECT_TRUE(timer1.enabled());
    EXPECT_FALSE(timer3.enabled());  // Timer1's first tick starts it
    EXPECT_EQ(readingStarts, 1);
    EXPECT_EQ(displayUpdates, 1);
    // The hook was called with false, letting the reading thread run.
    EXPECT_EQ(stopReading, false);
}

TEST_F(ConnectionSearchTest, ASearchThatFindsNoInverterTriesEveryPort) {
    // COM7 has a device but no inverter answer, and COM3's device is opened by another link, so no
    // port can yield a connection.
    placeSilentSimulator(7);
    placeSimulator(3);
    holdPort(3);  // a port another program holds cannot even be seen
    manager.ConnectInverter();
    Lines expected;
    // Every port gets Trying and Not Found, except 7, whose device exists and gets the
    // Found-but-not-connected pair; the held COM3 reads as Not Found.
    for (int n = 1; n <= PortMap::kLastPort; ++n) {
        const std::string name = "COM" + std::to_string(n);
        expected.push_back("Trying port " + name + "...");
        if (n == 7) {
            expected.push_back("Inverter Not connected.");
            expected.push_back("Port " + name + " Found but Inverter not connected.");
        } else {
            expected.push_back("Port " + name + " Not Found.");
        }
    }
    // What the owner can mend closes the search: the first device [Ports]
    // names that is not there (here every port is mapped, so COM1).
    const Lines closing{"Port not found in system.", absentLine(1)};
    expected.insert(expected.end(), closing.begin(), closing.end());
    // Only the two closing lines are connection events and errors; the per-port lines are plain.
    EXPECT_EQ(events.messagesOf(EventKind::Connection), closing);
    EXPECT_EQ(events.messagesAt(EventLevel::Error), closing);
    EXPECT_EQ(takeEvents(), expected);
    EXPECT_EQ(linkState.snapshot(), failedState());
    EXPECT_FALSE(link.isOpen());
    // The silent simulator at 7 is still in place after the failed try.
    EXPECT_TRUE(portFree(7));
    EXPECT_FALSE(timer.enabled());
    EXPECT_FALSE(timer1.enabled());
    // No connect succeeded, so the reading hook was never started.
    EXPECT_EQ(readingStarts, 0);
    EXPECT_EQ(stopReading, true);  // disconnected, so the thread stays parked
}

// What sits at COM3 before the connect.
enum class AtPort { Nothing, HeldByAnother, SilentInverter, Inverter };

// One outcome at the configured port: the simulator set-up, the exact lines expected and whether
// the link ends up connected.
struct ConfiguredCase {
    const char* name;
    AtPort atPort;
    Lines lines;  // "@" stands for the device path of COM3
    bool connects;
};

void PrintTo(const ConfiguredCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfiguredPortTest : public ConnectionFixture,
                           public ::testing::WithParamInterface<ConfiguredCase> {};

TEST_P(ConfiguredPortTest, OpensTheIndexedPortAndNamesTheConfiguredText) {
    const ConfiguredCase& c = GetParam();
    // Index 3 is the port that is opened and COM3 the text the lines name; the search is off, so
    // only COM3 is tried.
    settings = {.comPort = "COM3", .comPortIndex = 3, .autoSearch = false};
    placeSimulator(12);  // an inverter elsewhere is not looked for
    if (c.atPort == AtPort::SilentInverter) {
        placeSilentSimulator(3);
    } else if (c.atPort != AtPort::Nothing) {
        placeSimulator(3);
    }
    if (c.atPort == AtPort::HeldByAnother) {
        holdPort(3);
    }
    manager.ConnectInverter();
    Lines expected = c.lines;
    // Only the first @ in each line is replaced, which is enough since each case line has at most
    // one.
    for (std::string& line : expected) {
        if (const size_t at = line.find('@'); at != std::string::npos) {
            line.replace(at, 1, portPath(3));
        }
    }
    EXPECT_EQ(takeEvents(), expected);
    // Every outcome but a connect gives the same Failed snapshot; the link, Timer, reading start
    // and stopReading all follow connects.
    EXPECT_EQ(linkState.snapshot(), c.connects ? connectedState() : failedState());
    EXPECT_EQ(link.isOpen(), c.connects);
    EXPECT_EQ(timer.enabled(), c.connects);
    EXPECT_EQ(readingStarts, c.connects ? 1 : 0);
    EXPECT_EQ(stopReading, !c.connects);
    // The simulator at 12 was never opened.
    EXPECT_TRUE(portFree(12));
}

// Absent and HeldByAnother share their first line and differ in the advice; NoInverter names no
// device path; only Inverter connects.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ConfiguredPortTest,
    ::testing::Values(
        // What is wrong names the device and what to do about it.
        ConfiguredCase{"Absent",
                       AtPort::Nothing,
                       {"Port COM3 NOT found",
                        "COM3 is @, which does not exist: check the cable, or map COM3 to the "
                        "right device in the [Ports] section of brevanto.INI."},
                       false},
        ConfiguredCase{"HeldByAnother",
                       AtPort::HeldByAnother,
                       {"Port COM3 NOT found",
                        "@ is held by another program: close it, or choose another port."},
                       false},
        ConfiguredCase{
            "NoInverter",
            AtPort::SilentInverter,
            {"Inverter Not connected.",
             "Communication port COM3 exists, but Inverter NOT found. Try another port."},
            false},
        ConfiguredCase{"Inverter",
                       AtPort::Inverter,
                       {"Inverter connected.", "Connected to @ port and Inverter."},
                       true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionSearchTest, AnAdapterPluggedBackInIsFoundByTheNextConnect) {
    // comPort is COM12 while the search stays on, so every connect here searches; the text COM12
    // shows up in the lost-link line.
    settings.comPort = "COM12";
    placeSimulator(12);
    manager.ConnectInverter();
    ASSERT_TRUE(linkState.connected());
    // The simulator quits, removing the device while the link still has it open.
    unplug(12);
    events.clear();
    manager.Button1Click();  // the exchange meets the hang-up and drops the link
    EXPECT_EQ(takeEvents(), (Lines{"Connection to " + portPath(12) + " lost: Input/output error.",
                                   "Inverter NOT connected on port COM12"}));
    EXPECT_EQ(linkState.snapshot(), failedState());
    EXPECT_FALSE(link.isOpen());
    // With nothing at any port the search tries all of them and closes with the absentLine for
    // COM1.
    manager.ConnectInverter();
    EXPECT_EQ(takeEvents(), concat(notFoundLines(1, PortMap::kLastPort),
                                   {"Port not found in system.", absentLine(1)}));
    // A new simulator at the same path is found by the next search, with the same lines as the
    // first connect.
    placeSimulator(12);
    manager.ConnectInverter();
    // Only the outcome is a connection line; the search's own lines are plain.
    EXPECT_EQ(events.messagesOf(EventKind::Connection),
              Lines{"Connected to " + portPath(12) + " port and Inverter."});
    EXPECT_EQ(takeEvents(), concat(notFoundLines(1, 11),
                                   {"Trying port COM12...", "Inverter connected.",
                                    "Connected to " + portPath(12) + " port and Inverter."}));
    EXPECT_EQ(linkState.snapshot(), connectedState());
}

}  // namespace
}  // namespace brevanto::testing
