// wrk's load on one page and the figures of its report. Its 50 connections
// come from ten loopback addresses (loopbackclients.cpp, preloaded), five
// each, within the web server's limit per client.
#pragma once

#include <optional>
#include <string>

namespace brevanto::bench {

inline constexpr int kWrkConnections = 50;
inline constexpr int kWrkClientAddresses = 10;

struct WrkFigures {
    double requestsPerSecond = 0;
    double p99Ms = 0;
    long long requests = 0;
    // Socket errors and answers other than 2xx, as wrk reports them.
    std::string problems;
};

// wrk -t2 -c50 -d`duration` --latency against `url`; nothing, with its
// report on standard error, when it fails or its report does not read.
std::optional<WrkFigures> runWrk(const std::string& url, const std::string& duration);

}  // namespace brevanto::bench
