// The day chart on the built program: a browser finds it linked from the
// main page and draws the curves of the rows taken so far; on a phone its
// values follow the readings without the page being loaded again, and with
// scripts off it shows those of its load.
#include <csignal>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/freeport.h"
#include "support/programprocess.h"
#include "support/simprocess.h"
#include "support/simsettings.h"
#include "support/tempdir.h"
#include "support/waituntil.h"
#include "todaysfiles.h"
#include "web/cdpbrowser.h"

namespace brevanto {
namespace {

using testing::CdpBrowser;

TEST(ChartPageProgramTest, TheMainPageLinksTheDayChartAndABrowserDrawsIt) {
    if (!CdpBrowser::available()) {
        GTEST_SKIP() << CdpBrowser::kChromium << " is not installed";
    }
    testing::TempDir folder;
    testing::SimProcess sim;
    const int port = testing::unusedPort();
    testing::writeFile(folder / "brevanto.INI", std::string(testing::kAutoConnectToCom1) +
                                                    "[Http]\nPort=" + std::to_string(port) +
                                                    "\n[Ports]\nCOM1=" + sim.linkPath().string() +
                                                    "\n");
    const auto rows = folder.path() / testing::todaysLogFile("LogVariables", "BasicLog_", ".csv");
    testing::ProgramProcess program(BREVANTO_PROGRAM_PATH, folder.path());
    ASSERT_TRUE(program.waitUntilHandling(SIGTERM));
    ASSERT_TRUE(testing::waitUntil(
        [&] { return std::filesystem::exists(rows) && !testing::readFile(rows).empty(); },
        testing::pauseBriefly));

    testing::TempDir profile;
    CdpBrowser browser(profile.path());
    browser.open("http://127.0.0.1:" + std::to_string(port) + "/");
    browser.evaluateAndWaitForLoad("document.querySelector('a[href=\"/Chart\"]').click()");
    EXPECT_EQ(browser.evaluate("location.pathname"), "/Chart");
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('svg.desk polyline').length"), "4");
    EXPECT_EQ(
        browser.evaluate("document.querySelector('svg.desk').getBoundingClientRect().width > 0"),
        "true");
    program.sendSignal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

// A reading with the PV side charging at `pvCurrent` into a battery at
// `battery`, which the charge controller sees at `charger`.
std::string qpigsCommand(const char* pvCurrent, const char* battery, const char* charger) {
    return std::string("qpigs 238.3 50.0 230.2 50.0 0322 0205 005 422 ") + battery +
           " 000 050 0056 " + pvCurrent + " 224.7 " + charger + " 00000 00010110 00 00 00473 010";
}

// What the page shows for each value that stays while the reading does (the
// day's energies and the reading's time move on with the clock).
constexpr const char* kSteadyValues =
    "JSON.stringify(['solar_power','pv_input_voltage','battery_voltage','battery_capacity',"
    "'output_active_power','ac_voltage','mode','battery','load','link'].map(function (key) {"
    "  return key + '=' + document.querySelector('[data-key=' + key + ']').textContent; }))";

std::string shown(CdpBrowser& browser, const char* key) {
    return browser.evaluate(std::string("document.querySelector('[data-key=") + key +
                            "]').textContent");
}

TEST(ChartPageProgramTest, OnAPhoneTheValuesFollowTheReadingsWithoutTheChartLoadedAgain) {
    if (!CdpBrowser::available()) {
        GTEST_SKIP() << CdpBrowser::kChromium << " is not installed";
    }
    testing::TempDir folder;
    testing::SimProcess sim;
    ASSERT_EQ(sim.command(qpigsCommand("02.1", "52.10", "52.20")), "ok");
    const int port = testing::unusedPort();
    // The pages refresh every second.
    testing::writeFile(folder / "brevanto.INI",
                       std::string(testing::kAutoConnectToCom1) +
                           "RefreshWeb=0\n[Http]\nPort=" + std::to_string(port) +
                           "\n[Ports]\nCOM1=" + sim.linkPath().string() + "\n");
    testing::ProgramProcess program(BREVANTO_HEADLESS_PATH, folder.path());
    ASSERT_TRUE(program.waitUntilHandling(SIGTERM));

    testing::TempDir profile;
    CdpBrowser browser(profile.path());
    const std::string chart = "http://127.0.0.1:" + std::to_string(port) + "/Chart";
    browser.open(chart);
    browser.emulateScreen(390, 844, true);
    browser.navigate(chart);
    EXPECT_EQ(browser.evaluate("document.querySelector('meta[name=viewport]').content"),
              "width=device-width, initial-scale=1");
    ASSERT_TRUE(testing::waitUntil([&] { return shown(browser, "battery_voltage") == "52.10"; },
                                   testing::pauseBriefly));
    EXPECT_EQ(shown(browser, "solar_power"), "109.410") << "2.1 A into the battery at 52.10 V";
    EXPECT_EQ(shown(browser, "link"), "running");
    browser.evaluate("window.loadedOnce = 'still the first load'");

    ASSERT_EQ(sim.command(qpigsCommand("0005", "48.50", "48.60")), "ok");
    ASSERT_TRUE(testing::waitUntil([&] { return shown(browser, "battery_voltage") == "48.50"; },
                                   testing::pauseBriefly));
    EXPECT_EQ(browser.evaluate("window.loadedOnce"), "still the first load");
    ASSERT_TRUE(testing::waitUntil([&] { return shown(browser, "solar_power") == "242.500"; },
                                   testing::pauseBriefly));
    // A phone's width: its own drawing, and nothing wider than the screen.
    EXPECT_EQ(browser.evaluate("document.documentElement.scrollWidth <= innerWidth"), "true");
    EXPECT_EQ(browser.evaluate("getComputedStyle(document.querySelector('svg.phone')).display"),
              "block");
    EXPECT_EQ(browser.evaluate("getComputedStyle(document.querySelector('svg.desk')).display"),
              "none");

    // Loaded without scripts, the page shows what the script had shown.
    const std::string followed = browser.evaluate(kSteadyValues);
    browser.disableScripts();
    browser.navigate(chart);
    EXPECT_EQ(browser.evaluate("window.loadedOnce === undefined"), "true");
    EXPECT_EQ(browser.evaluate(kSteadyValues), followed);

    program.sendSignal(SIGTERM);
    EXPECT_EQ(program.waitForExit(), 0);
}

}  // namespace
}  // namespace brevanto
