// The hub with its web server: a browser's request gets the readings the
// window shows, counts as a visit, and a timer form reaches the settings
// file, all without a request ever waiting for the main thread.
#include <gtest/gtest.h>

#include "curlclient.h"
#include "hubfixture.h"
#include "metricsscrape.h"
#include "support/tempdir.h"

namespace brevanto {
namespace {

using testing::curl;
using testing::HubFixture;

class HubWebTest : public HubFixture {
protected:
    // Sets serveWeb before start() and puts the caller's text after an [Http] section with Port=0.
    // Keys given without their own section header therefore land in [Http]. The base URL is built
    // from the port the server actually bound, and the asserts end the test if FormCreate left no
    // active server.
    void startServing(const std::string& ini) {
        serveWeb = true;
        start("[Http]\nPort=0\n" + ini);
        hub->FormCreate();
        WebServer* server = hub->web().server();
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(server->isActive());
        url = "http://127.0.0.1:" + std::to_string(server->boundPort());
    }
    // Whether a timer form with `password` gets through: its work is posted
    // before its answer goes out, so serving the inbox once tells.
    bool formGetsThrough(const std::string& password) {
        // The form ticks timer A's box and sets its on time to 07.00.00 and its off time to
        // 19.30.00; only the password changes between calls.
        const auto reply = curl(
            {url + "/", "--data-binary", "C1TA=ON&TAON=07.00.00&TAOFF=19.30.00&T2=" + password});
        EXPECT_EQ(reply.status, 200) << reply.error;
        // Runs the work the connection thread posted, with this thread acting as the main thread.
        invoker.runPending();
        const bool through = hub->settings().AppSettings().timerEnabled[0];
        // Clears the flag again, so the next call starts from false and cannot pass on an earlier
        // form's result.
        hub->settings().AppSettings().timerEnabled[0] = false;
        return through;
    }

    // The server's base address, rebuilt whenever the bound port may have changed.
    std::string url;
};

TEST_F(HubWebTest, TheMainPageCarriesTheHeadingAndTheVisitIsCounted) {
    // Title has no header of its own, so it is read from the [Http] section that startServing puts
    // in front.
    startServing("Title=Cabin by the lake\n");
    const auto reply = curl({url + "/"});
    ASSERT_EQ(reply.status, 200) << reply.error;
    EXPECT_NE(reply.body.find("\nCabin by the lake\n"), std::string::npos);
    EXPECT_NE(reply.body.find("\nBrevanto v. 1.1.7.1 - by CorvellaSoft - "), std::string::npos);
    // The visit is logged once with the client's address; the second request from the same address
    // adds no event.
    ASSERT_EQ(events().size(), 1u);
    EXPECT_NE(events()[0].find("127.0.0.1"), std::string::npos) << events()[0];
    curl({url + "/"});
    EXPECT_EQ(events().size(), 1u);
}

TEST_F(HubWebTest, MetricsCarryTheReadingsAndTheCountsAndPassPromtool) {
    // A fixed reading, so the scrape can be checked against its numbers.
    ASSERT_EQ(placeSimulator().command(
                  "qpigs 231.4 50.0 230.0 50.0 0322 0205 005 422 53.20 012 100 0056 0021 224.7 "
                  "53.45 00000 00010110 00 00 00473 010"),
              "ok");
    // These keys sit under their own [Main] header, so they stay out of the [Http] section
    // startServing adds.
    startServing(std::string("[Main]\nAutoConnect=1\nAutoSearch=0\nCOM PORT=COM1\n") +
                 "COM PORT index=1\nMeasTime=0\n");
    commands->FormShow();
    // Waits for two finished cycles and a display showing a real reading, so the scrape has the
    // simulator's fixed values to report.
    ASSERT_TRUE(serveUntil([this] {
        return hub->acquisition().loopCount() >= 2 && !displays.empty() &&
               displays.back().basic[0] != DisplayTexts::kUnset;
    }));
    // This request to "/" plus the metrics request itself make the requests total read 2.
    curl({url + "/"});
    const auto reply = curl({url + "/metrics"});
    ASSERT_EQ(reply.status, 200) << reply.error;
    const std::string& scrape = reply.body;
    EXPECT_EQ(testing::sampleOf(scrape, "brevanto_ac_input_voltage_volts"), 231.4) << scrape;
    EXPECT_EQ(testing::sampleOf(scrape, "brevanto_battery_voltage_volts{source=\"inverter\"}"),
              53.2);
    EXPECT_EQ(testing::sampleOf(scrape, "brevanto_battery_voltage_volts{source=\"charger\"}"),
              53.45);
    EXPECT_NE(scrape.find("\nbrevanto_link_connected 1\n"), std::string::npos);
    EXPECT_TRUE(testing::hasMetric(scrape, "brevanto_solar_power_watts"));
    EXPECT_NE(scrape.find("\nbrevanto_web_requests_total 2\n"), std::string::npos);
    EXPECT_NE(scrape.find("brevanto_exchange_failures_total{cause=\"no_reply\"} 0"),
              std::string::npos);
    // At least two cycles have run, so a zero total would mean the cycle count never reached the
    // scrape.
    EXPECT_EQ(scrape.find("\nbrevanto_cycles_total 0\n"), std::string::npos);
    EXPECT_EQ(testing::promtoolComplaints(scrape), "");

    // Replies that fail their check are counted by their cause.
    ASSERT_EQ(sim->command("badcrc on"), "ok");
    const int cycles = hub->acquisition().loopCount();
    // Two more cycles with bad checksums give the failure counter time to move off zero.
    ASSERT_TRUE(serveUntil([&] { return hub->acquisition().loopCount() >= cycles + 2; }));
    const std::string later = curl({url + "/metrics"}).body;
    EXPECT_EQ(later.find("brevanto_exchange_failures_total{cause=\"bad_reply\"} 0"),
              std::string::npos)
        << later;
}

TEST_F(HubWebTest, ATimerFormWithThePasswordIsSavedOnTheMainThread) {
    startServing("[Main]\nPassword=sun\n");
    std::vector<int> boxesTicked;
    // The dialog's callback records only the timer boxes that come out ticked; the second member
    // is left empty.
    hub->web().setTimerDialog({[&](int timer, bool checked) {
                                   if (checked) {
                                       boxesTicked.push_back(timer);
                                   }
                               },
                               {}});
    // All four timers' fields are posted, but only timer A is switched on.
    const auto reply =
        curl({url + "/--WEBBOT-SELF--", "--data-binary",
              "C1TA=ON&TAON=07.00.00&TAOFF=19.30.00&TBON=&TBOFF=&TCON=&TCOFF=&TDON=&TDOFF="
              "&T2=sun&B1=Submit"});
    ASSERT_EQ(reply.status, 200) << reply.error;
    // The answer came without the main thread; the settings and the display
    // refresh wait for it.
    EXPECT_FALSE(hub->settings().AppSettings().timerEnabled[0]);
    // serveUntil runs the posted main-thread work until the settings show the timer.
    ASSERT_TRUE(serveUntil([this] { return hub->settings().AppSettings().timerEnabled[0]; }));
    EXPECT_TRUE(serveUntil([this] { return !displays.empty(); }));
    EXPECT_EQ(boxesTicked, (std::vector<int>{0}));
    const std::string saved = testing::readFile(dir / "brevanto.INI");
    // The form's dotted time is saved with colons, as 19:30:00.
    EXPECT_NE(saved.find("A=1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("19:30:00"), std::string::npos) << saved;
}

TEST_F(HubWebTest, TheConnectionThreadsCheckThePasswordTheSettingsLastApplied) {
    startServing("[Main]\nPassword=sun\n");
    EXPECT_FALSE(formGetsThrough("moon"));
    EXPECT_TRUE(formGetsThrough("sun"));

    hub->settings().AppSettings().webPassword = "moon";
    hub->ApplySettings();
    // The URL is rebuilt because applying the settings may rebind the server to a different port.
    url = "http://127.0.0.1:" + std::to_string(hub->web().server()->boundPort());
    EXPECT_FALSE(formGetsThrough("sun"));
    EXPECT_TRUE(formGetsThrough("moon"));
}

TEST_F(HubWebTest, ClosingStopsTheServer) {
    startServing("");
    hub->ShutDown();
    hub.reset();
    // A status of 0 means no HTTP reply arrived at all, not an error page.
    EXPECT_EQ(curl({url + "/"}).status, 0);
}

}  // namespace
}  // namespace brevanto
