/*
 * Parses the network and USB options' values into TcpOptions and HidOptions. Each setter writes
 * its fields only once the whole value checks out, so a rejected value leaves the options as they
 * were. Each returns none on success, or a message that quotes the value as given.
 */
#include "inverter-sim/frontendoptions.h"

#include <charconv>
#include <cmath>

namespace brevanto::sim {
namespace {

template <class Number>
std::optional<Number> wholeNumber(std::string_view text) {
    // Only text that is wholly a number of this type passes. Empty text, leftover characters, a
    // value out of range or, for uint16_t, a minus sign all give none.
    Number number{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return number;
}

std::string quoted(std::string_view value) {
    return "'" + std::string(value) + "'";
}

}  // namespace

// "PORT", "HOST:PORT" or "[IPV6]:PORT".
std::optional<std::string> setTcpAddress(std::string_view value, TcpOptions& tcp) {
    // The last colon splits host from port. So "[::1]:502" gives host "::1" once the brackets go,
    // "8080" keeps the default host, and ":80" is refused for its empty host. Port 0 is accepted.
    const size_t colon = value.rfind(':');
    std::string_view host = colon == std::string_view::npos ? "" : value.substr(0, colon);
    const std::string_view port = colon == std::string_view::npos ? value : value.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const auto number = wholeNumber<uint16_t>(port);
    if (!number || (colon != std::string_view::npos && host.empty())) {
        return "--tcp takes PORT or HOST:PORT, not " + quoted(value);
    }
    tcp.port = *number;
    if (!host.empty()) {
        tcp.host = host;
    }
    return std::nullopt;
}

std::optional<std::string> setIdleDrop(std::string_view value, TcpOptions& tcp) {
    double seconds = 0;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, seconds);
    // from_chars can parse nan and infinities, so isfinite is what turns them away, along with
    // zero and negatives.
    if (value.empty() || error != std::errc{} || stop != end || !std::isfinite(seconds) ||
        seconds <= 0) {
        return "--tcp-idle-drop takes a number of seconds above 0, not " + quoted(value);
    }
    tcp.idleDropSeconds = seconds;
    return std::nullopt;
}

std::optional<std::string> setHidNode(std::string_view value, HidOptions& hid) {
    const auto node = wholeNumber<int>(value);
    if (!node || *node < 0 || *node == kOtherHidNode) {
        return "--hid-node takes a number from 0 but 9 (another device's), not " + quoted(value);
    }
    hid.firstNode = *node;
    return std::nullopt;
}

std::optional<std::string> setLostReport(std::string_view value, HidOptions& hid) {
    const auto report = wholeNumber<int>(value);
    if (!report || *report < 1) {
        return "--hid-lose-report takes a report's number from 1, not " + quoted(value);
    }
    hid.lostReport = *report;
    return std::nullopt;
}

}  // namespace brevanto::sim
