/*
 * Runs wrk against one URL with the loopback-client library preloaded through env, then reads its
 * text report by plain string search. It pulls out the requests per second, the 99th-percentile
 * latency converted to milliseconds, the total request count, and any socket-error or non-2xx
 * lines. A failed run, or any of the three figures missing, makes runWrk return nothing and print
 * the whole report to standard error.
 */
#include "wrkload.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "support/childprocess.h"

namespace brevanto::bench {
namespace {

using namespace std::chrono_literals;

// Only a guard against a hang, well past any run's duration.
constexpr auto kRunGuard = 120s;

// Only "us" and "s" are converted; any other unit, "ms" among them, is taken as milliseconds
// already, so 1.25 with "s" gives 1250.
double milliseconds(double value, const std::string& unit) {
    if (unit == "us") {
        return value / 1000.0;
    }
    if (unit == "s") {
        return value * 1000.0;
    }
    return value;
}

// The number after `label` in wrk's report, and the unit right behind it.
std::optional<std::pair<double, std::string>> figureAfter(const std::string& report,
                                                          const std::string& label) {
    const auto at = report.find(label);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // strtod skips the spaces wrk puts between the label and the number.
    const char* start = report.c_str() + at + label.size();
    char* end = nullptr;
    const double value = std::strtod(start, &end);
    if (end == start) {
        return std::nullopt;
    }
    std::string unit;
    // The unit is the run of letters right after the number, so "12.34ms" yields ("ms"); a sign
    // such as "%" yields an empty unit.
    while (std::isalpha(static_cast<unsigned char>(*end))) {
        unit += *end++;
    }
    return std::make_pair(value, unit);
}

// "  123456 requests in 5.00s, ...": the count at the start of that line.
std::optional<long long> requestCount(const std::string& report) {
    const auto at = report.find(" requests in ");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // The count opens the line holding " requests in ", or the report itself when no newline
    // precedes it; atoll skips the leading spaces and stops at the first non-digit.
    const auto lineStart = report.rfind('\n', at);
    return std::atoll(report.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1));
}

std::string lineWith(const std::string& report, const std::string& text) {
    const auto at = report.find(text);
    // The trailing space keeps two concatenated lines apart; a missing text adds nothing to the
    // problems.
    return at == std::string::npos ? std::string()
                                   : report.substr(at, report.find('\n', at) - at) + " ";
}

}  // namespace

std::optional<WrkFigures> runWrk(const std::string& url, const std::string& duration) {
    const auto run = testing::runToExit(
        {"env", "LD_PRELOAD=" BREVANTO_LOOPBACK_CLIENTS_PATH, "wrk", "-t2",
         "-c" + std::to_string(kWrkConnections), "-d" + duration, "--latency", url},
        kRunGuard);
    const auto requestsPerSecond = figureAfter(run.output, "Requests/sec:");
    // The newline and indent tie the match to the 99% row of the --latency distribution.
    const auto p99 = figureAfter(run.output, "\n     99%");
    const auto requests = requestCount(run.output);
    if (run.exitStatus != 0 || !requestsPerSecond || !p99 || !requests) {
        std::fprintf(stderr, "wrk failed on %s:\n%s%s\n", url.c_str(), run.output.c_str(),
                     run.errors.c_str());
        return std::nullopt;
    }
    return WrkFigures{requestsPerSecond->first, milliseconds(p99->first, p99->second), *requests,
                      lineWith(run.output, "Socket errors") + lineWith(run.output, "Non-2xx")};
}

}  // namespace brevanto::bench
