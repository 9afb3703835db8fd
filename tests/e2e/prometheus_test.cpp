// The built program under a real Prometheus server: its scrape passes
// Prometheus' checker, the server stores the readings, and once the
// inverter is unplugged the readings leave the server's answers instead of
// standing still at their last values, while the counters stay.
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "curlclient.h"
#include "headlessrun.h"
#include "metricsscrape.h"
#include "support/childprocess.h"
#include "support/freeport.h"
#include "support/jsonvalue.h"
#include "support/simprocess.h"
#include "support/simsettings.h"
#include "support/tempdir.h"
#include "support/waituntil.h"

namespace brevanto {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::readFile;

// A reading goes 30 s after the last one at the earliest; the server needs
// a scrape or two more to notice.
constexpr auto kReadingsGoneGuard = 90s;

std::string address(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

// Each look starts a curl: a few looks a second are plenty.
void pauseBetweenLooks() {
    std::this_thread::sleep_for(200ms);
}

// A Prometheus server on loopback scraping `target` every second, with its
// storage in `folder`.
class PrometheusServer {
public:
    PrometheusServer(const fs::path& folder, int target)
        : m_folder(folder), m_port(testing::unusedPort()) {
        testing::writeFile(folder / "prometheus.yml",
                           "global:\n  scrape_interval: 1s\n  scrape_timeout: 1s\n"
                           "scrape_configs:\n  - job_name: brevanto\n    static_configs:\n"
                           "      - targets: ['127.0.0.1:" +
                               std::to_string(target) + "']\n");
        m_process = std::make_unique<ChildProcess>(
            std::vector<std::string>{"prometheus",
                                     "--config.file=" + (folder / "prometheus.yml").string(),
                                     "--storage.tsdb.path=" + (folder / "data").string(),
                                     "--web.listen-address=127.0.0.1:" + std::to_string(m_port)},
            ChildProcess::Options{.outputFile = folder / "prometheus.txt", .endSignal = SIGTERM});
    }

    // The samples the server answers for `query` now: each one's labels and
    // value as JSON; empty when it answers none or cannot be asked yet.
    testing::JsonValue::Array query(const std::string& query) const {
        const auto reply = testing::curl(
            {"-G", address(m_port) + "/api/v1/query", "--data-urlencode", "query=" + query});
        if (reply.status != 200) {
            return {};
        }
        return testing::JsonValue::parse(reply.body)["data"]["result"].array();
    }
    std::string output() const { return readFile(m_folder / "prometheus.txt"); }

private:
    fs::path m_folder;
    int m_port;
    std::unique_ptr<ChildProcess> m_process;
};

std::string valueOf(const testing::JsonValue::Array& samples) {
    return samples.empty() ? "" : samples[0]["value"].array().at(1).string();
}

TEST(PrometheusTest, TheReadingsLeaveTheServerOnceTheInverterIsUnpluggedAndTheCountersStay) {
    testing::TempDir folder;
    fs::create_directories(folder / "program");
    fs::create_directories(folder / "prometheus");
    testing::SimProcess sim;
    ASSERT_EQ(sim.command(std::string("qpigs ") + testing::kBatteryReadingPayload), "ok");
    const int port = testing::unusedPort();
    testing::HeadlessRun program(folder / "program", sim, port);

    std::string scrape;
    ASSERT_TRUE(testing::waitUntil(
        [&] {
            scrape = testing::curl({address(port) + "/metrics"}).body;
            return testing::hasMetric(scrape, "brevanto_ac_input_voltage_volts");
        },
        pauseBetweenLooks))
        << program.output();
    EXPECT_EQ(testing::promtoolComplaints(scrape), "") << scrape;
    EXPECT_EQ(testing::sampleOf(scrape, "brevanto_ac_input_voltage_volts"), 238.3) << scrape;
    EXPECT_EQ(testing::sampleOf(scrape, "brevanto_battery_voltage_volts{source=\"charger\"}"),
              52.2);

    PrometheusServer prometheus(folder / "prometheus", port);
    ASSERT_TRUE(testing::waitUntil(
        [&] { return valueOf(prometheus.query("brevanto_ac_input_voltage_volts")) == "238.3"; },
        pauseBetweenLooks))
        << prometheus.output();

    ASSERT_EQ(sim.command("unplug"), "ok");
    ASSERT_TRUE(testing::waitUntil(
        [&] { return prometheus.query("brevanto_ac_input_voltage_volts").empty(); },
        pauseBetweenLooks, kReadingsGoneGuard))
        << program.output();
    for (const char* gone : {"brevanto_battery_voltage_volts", "brevanto_solar_power_watts",
                             "brevanto_solar_energy_today_joules"}) {
        EXPECT_TRUE(prometheus.query(gone).empty()) << gone;
    }
    // The server still scrapes the program, which keeps what stays true.
    EXPECT_EQ(valueOf(prometheus.query("up")), "1");
    for (const char* kept :
         {"brevanto_solar_energy_joules_total", "brevanto_line_energy_joules_total",
          "brevanto_last_reading_timestamp_seconds", "brevanto_cycles_total"}) {
        EXPECT_EQ(prometheus.query(kept).size(), 1u) << kept;
    }
}

}  // namespace
}  // namespace brevanto
