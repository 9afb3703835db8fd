// The state message's own keys beside the readings' (readingkeys.h), and
// every word its texts can hold: each mode, battery state and load source
// the readings name, and the link status's two words. Home Assistant takes
// each text as one choice of a fixed list and refuses a word the list does
// not hold, so the lists must hold whatever the readings can say.
#pragma once

#include <array>

#include "acquisition/operatingstate.h"

namespace brevanto {

inline constexpr const char* kModeKey = "mode";
inline constexpr const char* kBatteryKey = "battery";
inline constexpr const char* kLoadKey = "load";
inline constexpr const char* kLinePresentKey = "line_present";
inline constexpr const char* kLinkKey = "link";
inline constexpr const char* kReadAtKey = "read_at";

// modeName's words, and the test mode's; a letter it does not know is
// published as "Unknown".
inline constexpr std::array<const char*, 12> kModeWords = {
    kLineMode,  kBatteryMode,           "Power ON", "Stand By", "Fault",  "Power Saving",
    "Shutdown", "Charging, output off", "Eco",      "Bypass",   kUnknown, "Test Mode"};

// From the charge flags, or "Discharging"; and the test mode's.
inline constexpr std::array<const char*, 7> kBatteryWords = {
    "Stand-by", "Solar charge", "Line charge", "Line-solar charge",
    "Not used", "Discharging",  "Test Battery"};

// Where the load's energy comes from; "Unknown" until the mode is known.
inline constexpr std::array<const char*, 8> kLoadWords = {
    "Source:Battery(1)", "Source:Batt./Solar", "Source:Battery", "Source:Line(1)",
    "Source:Solar",      "Source:Line(2)",     kUnknown,         "Test Load"};

inline constexpr const char* kOnline = "online";
inline constexpr const char* kOffline = "offline";
inline constexpr std::array<const char*, 2> kLinkStatusWords = {kOnline, kOffline};

}  // namespace brevanto
