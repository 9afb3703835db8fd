// What the window shows, computed without it: the link's look and the panels.
#include <gtest/gtest.h>

#include "acquisition/displaytexts.h"
#include "hub/linkpresentation.h"

namespace brevanto {
namespace {

// The captions given are not what the tip and colour follow. For example, Connecting gives the
// running tip with the idle colour.
TEST(LinkPresentation, TheTipAndTheColourFollowThePhaseNotTheCaptions) {
    struct Case {
        LinkPhase phase;
        bool test;
        const char* label;
        const char* tip;
        const char* colour;
    };
    for (const Case& c : {
             Case{LinkPhase::Running, false, "Connected", "Brevanto connected and running",
                  "running"},
             Case{LinkPhase::Running, true, "Test Mode", "Brevanto running in TEST MODE",
                  "running"},
             Case{LinkPhase::Connecting, false, "Connecting...", "Brevanto connected and running",
                  "idle"},
             Case{LinkPhase::Idle, false, "---", "Brevanto is NOT running", "idle"},
             // Disconnected in test mode: the label still reads "Test Mode".
             Case{LinkPhase::Idle, true, "Test Mode", "Brevanto is NOT running", "idle"},
             Case{LinkPhase::Failed, false, "Error", "Brevanto is NOT running", "failed"},
         }) {
        // Only phase, the test flag and the label are filled in; the rest keeps its defaults.
        LinkState::Snapshot link;
        link.phase = c.phase;
        link.testChecked = c.test;
        link.labelCaption = c.label;
        const LinkPresentation shown(link);
        EXPECT_EQ(shown.trayTip(), c.tip) << c.label;
        EXPECT_STREQ(shown.statusColour(), c.colour) << c.label;
    }
}

TEST(LinkState, TheConnectButtonReadsDisconnectWhileConnectingAndRunning) {
    LinkState link;
    for (const auto& [phase, caption] :
         {std::pair{LinkPhase::Idle, "Connect"}, std::pair{LinkPhase::Connecting, "Disconnect"},
          std::pair{LinkPhase::Running, "Disconnect"}, std::pair{LinkPhase::Failed, "Connect"}}) {
        link.setPhase(phase);
        EXPECT_STREQ(link.snapshot().connectCaption(), caption);
        // connected() holds exactly where the button reads Disconnect, that is while Connecting or
        // Running.
        EXPECT_EQ(link.connected(), std::string(caption) == "Disconnect");
    }
}

// The panels keep the unit's digits; the record gives the same reading as
// numbers, the charger's battery voltage too, and its energies as shown.
TEST(DisplayTexts, StartAsDashesAndShowTheRecordsDigitsAndComputedValuesWithThreeDecimals) {
    // A default-constructed set of texts shows "---" in every checked cell.
    const DisplayTexts unset;
    EXPECT_EQ(unset.basic[4], "---");
    EXPECT_EQ(unset.computed[5], "---");
    EXPECT_EQ(unset.mode, "---");

    InverterReadings readings;
    // This is basic index 4, whose cell joins the inverter's value with the charger's in brackets,
    // as "52.10[52.20]".
    readings.basic[kBatteryVoltage] = "52.10";
    readings.SccBatteryVoltage = "52.20";
    readings.computed.SolarEnergy = 1.5;
    readings.computed.TotalLine = 1234.56789;
    readings.state.BatteryState = "Charging";
    const Reading reading = makeReading(readings, LinkPhase::Running);
    const DisplayTexts texts = displayTexts(reading);
    EXPECT_EQ(texts.basic[4], "52.10[52.20]");
    // An unset basic field shows as an empty text and reads as nullopt in the reading.
    EXPECT_EQ(texts.basic[0], "");
    // Computed values get three decimals, so 1234.56789 becomes "1234.568" and unset ones become
    // "0.000".
    EXPECT_EQ(texts.computed, (std::array<std::string, 6>{"1.500", "0.000", "0.000", "0.000",
                                                          "0.000", "1234.568"}));
    EXPECT_EQ(texts.battery, "Charging");

    EXPECT_EQ(reading.basic[4], 52.1);
    EXPECT_EQ(reading.chargerBatteryVoltage, 52.2);
    EXPECT_EQ(reading.basic[0], std::nullopt);
    // The number is rounded like its text, so the record matches the panel.
    EXPECT_EQ(computedAsShown(reading.computed)[5], 1234.568);
}

}  // namespace
}  // namespace brevanto
