// Test mode, the plain disconnect and the output hold a connect re-arms.
#include <gtest/gtest.h>

#include "connectionfixture.h"

namespace brevanto::testing {
namespace {

using Lines = std::vector<std::string>;

// Adds nothing to the fixture; it only gives these tests their own suite name.
class ConnectionModesTest : public ConnectionFixture {};

TEST_F(ConnectionModesTest, TestModeMeasuresWithoutOpeningAnyPort) {
    placeSimulator(1);  // an inverter the search would find at once
    linkState.setTestChecked(true);
    // With the test box checked the connect succeeds without touching COM1: the link stays closed
    // and the simulator's device is still there.
    manager.ConnectInverter();
    EXPECT_EQ(takeEvents(), Lines{"Connected in Test Mode."});
    EXPECT_EQ(linkState.snapshot(), (LinkState::Snapshot{.phase = LinkPhase::Running,
                                                         .labelCaption = "Test Mode",
                                                         .testChecked = true,
                                                         .testEnabled = false}));
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(portFree(1));
    // Timer and Timer1 run, and the reading and display hooks are each called once, as for a
    // connect over a port.
    EXPECT_TRUE(timer.enabled());
    EXPECT_TRUE(timer1.enabled());
    EXPECT_EQ(readingStarts, 1);
    EXPECT_EQ(displayUpdates, 1);

    // Timer3 is started by hand so the disconnect can be seen to stop it as well.
    timer3.setEnabled(true);
    // A second ConnectInverter while connected disconnects: the phase returns to Idle while the
    // caption and the checked box keep their values.
    manager.ConnectInverter();
    EXPECT_EQ(takeEvents(), Lines{"Disconnected in Test Mode."});
    EXPECT_EQ(linkState.snapshot(),
              (LinkState::Snapshot{
                  .phase = LinkPhase::Idle, .labelCaption = "Test Mode", .testChecked = true}));
    EXPECT_FALSE(timer.enabled() || timer1.enabled() || timer3.enabled());
    // The reading hook was told to stop, so stopReading holds true.
    EXPECT_EQ(stopReading, true);
}

TEST_F(ConnectionModesTest, ADisconnectClosesThePortAndWritesNothing) {
    // Only COM2 is configured and the search is off, so the connect goes straight to the simulator
    // placed there.
    settings = {.comPort = "COM2", .comPortIndex = 2, .autoSearch = false};
    placeSimulator(2);
    manager.ConnectInverter();
    ASSERT_TRUE(linkState.connected());
    events.clear();
    linkState.setConnectEnabled(false);
    timer3.setEnabled(true);
    manager.ConnectInverter();
    EXPECT_TRUE(events.messages().empty());
    // After the plain disconnect every snapshot field is back at its default, and no line was
    // written.
    EXPECT_EQ(linkState.snapshot(), LinkState::Snapshot{});
    EXPECT_FALSE(link.isOpen());
    EXPECT_TRUE(portFree(2));
    EXPECT_FALSE(timer.enabled() || timer1.enabled() || timer3.enabled());
    EXPECT_EQ(stopReading, true);
}

TEST_F(ConnectionModesTest, TheTestBoxSpeedsUpTheLogTimer) {
    // Starting from 60000 ms, checking the box sets Timer3 to 200 ms; unchecking it then writes
    // the leaving line.
    timer3.setInterval(60000);
    linkState.setTestChecked(true);
    manager.TestClick();
    EXPECT_EQ(timer3.interval(), 200);
    linkState.setTestChecked(false);
    manager.TestClick();
    EXPECT_EQ(takeEvents(), (Lines{"Entering in TEST mode.", "Leaving TEST mode."}));
}

// One row of the output hold table: enabled is whether timerOff runs after the first connect,
// which happens only when the hold is armed and the connect succeeds.
struct OffTimerCase {
    const char* name;
    bool armed;
    bool connects;  // in test mode, or to an absent configured port
    bool enabled;
};

// Gives the case's name in gtest's failure output instead of its raw bytes.
void PrintTo(const OffTimerCase& c, std::ostream* os) {
    *os << c.name;
}

class OffTimerTest : public ConnectionFixture,
                     public ::testing::WithParamInterface<OffTimerCase> {};

TEST_P(OffTimerTest, AConnectStartsTheArmedOutputHold) {
    const OffTimerCase& c = GetParam();
    // The hook reports this armed state when the manager asks at connect.
    offTimerArmed = c.armed;
    settings.autoSearch = false;  // COM1 is absent
    // Checked, the connect succeeds in test mode; unchecked, it fails on the absent COM1.
    linkState.setTestChecked(c.connects);
    manager.ConnectInverter();
    ASSERT_EQ(linkState.connected(), c.connects);
    EXPECT_EQ(timerOff.enabled(), c.enabled);
    // Stopped by hand so the second call is seen not to start it again, whether that call
    // disconnects or fails once more.
    timerOff.setEnabled(false);
    manager.ConnectInverter();  // a disconnect, or a second failure
    EXPECT_FALSE(timerOff.enabled());
}

// The case names become the test name suffixes.
INSTANTIATE_TEST_SUITE_P(Cases, OffTimerTest,
                         ::testing::Values(OffTimerCase{"ArmedAndConnected", true, true, true},
                                           OffTimerCase{"ArmedButFailed", true, false, false},
                                           OffTimerCase{"NotArmed", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace brevanto::testing
