// What the unit has said of itself, as one JSON object: the problems it
// reports and which are on, its settings with their meanings beside their
// codes, firmware, model and protocol, and its own energy counters. The
// broker gets it retained on its own topic whenever it changes, and
// "/api/state" carries the same object, so the two never differ.
#pragma once

#include <string>

#include "acquisition/inverterfacts.h"

namespace brevanto {

inline constexpr const char* kProblemsKey = "problems";
inline constexpr const char* kProblemTextKey = "problem_text";
inline constexpr const char* kWarningBitsKey = "warnings";
inline constexpr const char* kSettingsKey = "settings";
inline constexpr const char* kSettingCodesKey = "setting_codes";
inline constexpr const char* kCountersKey = "counters";
// The second PV string's keys in the state message, beside the readings'.
inline constexpr const char* kPv2VoltageKey = "pv2_input_voltage";
inline constexpr const char* kPv2CurrentKey = "pv2_input_current";
inline constexpr const char* kPv2PowerKey = "pv2_input_power";
// "None" when nothing is on: a text sensor shows it as it stands.
inline constexpr const char* kNoProblems = "None";

// A quantity is sent as its number (in its unit), a code or a flag as its
// meaning.
bool isQuantity(const InverterSetting& setting);
std::string inverterMessage(const InverterFacts& facts);

}  // namespace brevanto
