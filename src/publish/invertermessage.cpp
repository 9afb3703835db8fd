/*
 * Turns the unit's facts into one JSON object: the active problems as a list and as joined text,
 * the warning bits, each setting beside its code, the non-empty text facts and the energy
 * counters. inverterMessage serializes that object, and the state payloads nest the same object
 * through inverterJson.
 */
#include "publish/invertermessage.h"

#include "publish/inverterjson.h"

namespace brevanto {

namespace {

using nlohmann::json;

json countersJson(const InverterCounters& counters) {
    json object = json::object();
    const auto put = [&](const char* key, const std::optional<double>& wattHours) {
        if (wattHours) {
            // Counters arrive in watt-hours and go out in kilowatt-hours, so 12345 Wh becomes
            // 12.345. An absent counter is left out rather than sent as zero.
            object[key] = *wattHours / 1000.0;
        }
    };
    put("pv_energy_today", counters.pvToday);
    put("pv_energy_total", counters.pvTotal);
    put("load_energy_today", counters.loadToday);
    put("load_energy_total", counters.loadTotal);
    return object;
}

}  // namespace

bool isQuantity(const InverterSetting& setting) {
    // A setting is a quantity when it has a number and either a unit or a meaning equal to its
    // code, such as value "48" with raw "48". A code whose meaning differs from it, like a mode
    // word, is not.
    return setting.number && (!setting.unit.empty() || setting.value == setting.raw);
}

namespace {

json settingValue(const InverterSetting& setting) {
    if (isQuantity(setting)) {
        return *setting.number;
    }
    return setting.value;
}

}  // namespace

json inverterJson(const InverterFacts& facts) {
    json object = json::object();
    json problems = json::array();
    std::string text;
    for (const InverterProblem& problem : facts.active) {
        problems.push_back({{"key", problem.key},
                            {"name", problem.name},
                            {"kind", problem.kind == ProblemKind::Fault ? "fault" : "warning"}});
        // Names are joined with ", ", so two active problems give "A, B". With none, text stays
        // empty and kNoProblems goes out in its place.
        text += (text.empty() ? "" : ", ") + problem.name;
    }
    object[kProblemsKey] = problems;
    object[kProblemTextKey] = text.empty() ? kNoProblems : text;
    if (facts.warnings) {
        json bits = json::object();
        // Every bit the warning word reports starts false, and each active problem then sets its
        // own to true. An active problem missing from the reported list still gets a key.
        for (const InverterProblem& problem : facts.warnings->reported) {
            bits[problem.key] = false;
        }
        for (const InverterProblem& problem : facts.active) {
            bits[problem.key] = true;
        }
        object[kWarningBitsKey] = bits;
    }
    json settings = json::object();
    json codes = json::object();
    for (const InverterSetting& setting : facts.allSettings()) {
        // Each setting goes out twice under the same key: its number or meaning under settings,
        // and its raw code under setting_codes.
        settings[setting.key] = settingValue(setting);
        codes[setting.key] = setting.raw;
    }
    object[kSettingsKey] = settings;
    object[kSettingCodesKey] = codes;
    const auto putText = [&](const char* key, const std::string& value) {
        if (!value.empty()) {
            object[key] = value;
        }
    };
    putText("firmware", facts.firmware);
    putText("firmware2", facts.firmware2);
    putText("model", facts.model);
    putText("protocol", facts.protocol);
    // The counters object appears only when counters.any() holds.
    if (facts.counters.any()) {
        object[kCountersKey] = countersJson(facts.counters);
    }
    return object;
}

std::string inverterMessage(const InverterFacts& facts) {
    // Invalid UTF-8 in a name or text is replaced instead of throwing, so one bad string cannot
    // fail the whole message.
    return inverterJson(facts).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace brevanto
