// A browser left on the live page: headless Chromium opens the main page of
// brevanto-headless, connected to the paced simulator, through a relay that
// counts every byte both ways, and stays on it for a minute, reloading it as
// the page's refresh line says. Prints what that costs the line a minute and
// a day, and what the browser asked for. Skipped, with a message, without
// Chromium.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

#include "bytecountingproxy.h"
#include "cdpbrowser.h"
#include "liveprogram.h"

namespace brevanto::bench {
namespace {

using namespace std::chrono_literals;

constexpr auto kOnThePage = 60s;
// The browser's page events pile up in its DevTools pipe unless read; a
// question now and then reads them.
constexpr auto kReadEventsEvery = 5s;

// The page's refresh line, as the browser found it.
std::string refreshContent(testing::CdpBrowser& browser) {
    return browser.evaluate(
        "(document.querySelector('meta[http-equiv=refresh]') || {content: 'none'}).content");
}

void stayOnThePage(testing::CdpBrowser& browser) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < kOnThePage) {
        std::this_thread::sleep_for(kReadEventsEvery);
        try {
            browser.evaluate("document.readyState");
        } catch (const std::exception&) {
            // Asked in the middle of a reload: the events were read all the same.
        }
    }
}

// How often the browser sent `line` between the two counts.
int requestsBetween(const ByteCountingProxy::Counts& before, const ByteCountingProxy::Counts& after,
                    const std::string& line) {
    const auto earlier = before.requests.find(line);
    const auto later = after.requests.find(line);
    return (later == after.requests.end() ? 0 : later->second) -
           (earlier == before.requests.end() ? 0 : earlier->second);
}

void printCounts(const ByteCountingProxy::Counts& before, const ByteCountingProxy::Counts& after,
                 double minutes, const std::string& refresh) {
    const long long received = after.toClient - before.toClient;
    const double receivedAMinute = static_cast<double>(received) / minutes;
    const double sentAMinute = static_cast<double>(after.toServer - before.toServer) / minutes;
    std::printf(
        "a browser (headless Chromium) left on the main page for %.1f minutes; the "
        "page's refresh line says content=\"%s\"\n",
        minutes, refresh.c_str());
    std::printf(
        "  received %.0f bytes a minute, %.1f MB a day (headers and all, as on the "
        "wire)\n",
        receivedAMinute, receivedAMinute * 1440 / 1e6);
    std::printf("  sent     %.0f bytes a minute, %.1f MB a day\n", sentAMinute,
                sentAMinute * 1440 / 1e6);
    const int pageLoads = requestsBetween(before, after, "GET / HTTP/1.1");
    std::printf("  %.0f bytes received a page load\n",
                static_cast<double>(received) / std::max(pageLoads, 1));
    for (const auto& [line, count] : after.requests) {
        std::printf("  %6.1f a minute: %s\n", requestsBetween(before, after, line) / minutes,
                    line.c_str());
    }
}

int run() {
    if (!testing::CdpBrowser::available()) {
        std::printf("skipped: %s is not installed\n", testing::CdpBrowser::kChromium);
        return 0;
    }
    LiveProgram program({.program = BREVANTO_HEADLESS_PATH});
    if (!program.waitUntilLive()) {
        return 1;
    }
    ByteCountingProxy proxy(program.port());
    testing::TempDir profile;
    testing::CdpBrowser browser(profile.path());
    browser.open(proxy.url());
    const std::string refresh = refreshContent(browser);
    const auto before = proxy.counts();
    const auto start = std::chrono::steady_clock::now();
    stayOnThePage(browser);
    const auto after = proxy.counts();
    const std::chrono::duration<double, std::ratio<60>> minutes =
        std::chrono::steady_clock::now() - start;
    printCounts(before, after, minutes.count(), refresh);
    program.stop();
    return 0;
}

}  // namespace
}  // namespace brevanto::bench

int main() {
    try {
        return brevanto::bench::run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_browser: %s\n", error.what());
        return 1;
    }
}
