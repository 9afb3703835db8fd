/*
 * Decides whether a SettingChange may be sent and words it for the editors and journal.
 * checkChange finds the setting the unit holds among ratings or flags and turns the change into
 * the unit's field text (rawOf), which ratingAs or flagAs put into words. It then refuses, in
 * order: when nothing has been read, when the value is invalid, when the unit does not offer it,
 * and when the unit already holds it. offerRefusal checks the priority code lists, the current
 * lists, whether the flag exists, and for voltages the range and then the order against the other
 * battery voltages. The lists and ranges come from the facts: the unit's own currents or its
 * class's (told apart by the ratings field count), and ranges scaled from the 48 V table by the
 * nominal battery voltage.
 */
#include "control/settingcheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "acquisition/replytext.h"

namespace brevanto {
namespace {

// The ranges of a 48 V unit in tenths of a volt; 24 V and 12 V units take
// a half and a quarter of them, as their manuals have it.
constexpr int kReferenceBatteryVolts = 48;
// Tenths of a volt. Being in kRangesAt48 is also what makes a setter a voltage for isVoltage,
// rawOf and holdsAlready.
struct RangeAt48 {
    Setter setter;
    int low;
    int high;
};
// Scaled by integer division in voltRange: BulkVoltage 480 to 584 becomes 240 to 292 at 24 V and
// 120 to 146 at 12 V.
constexpr RangeAt48 kRangesAt48[] = {
    {Setter::BackToGridVoltage, 440, 510}, {Setter::BackToBatteryVoltage, 480, 580},
    {Setter::CutOffVoltage, 400, 480},     {Setter::BulkVoltage, 480, 584},
    {Setter::FloatVoltage, 480, 584},
};

// What every unit of a class takes, for units that do not list their
// currents: the PIP 4048MS class (25 ratings fields, up to 5.5 kW) and the
// larger ones.
const std::vector<int> kSmallClassCharging = {10, 20, 30, 40, 50, 60};
const std::vector<int> kSmallClassUtility = {2, 10, 20, 30};
const std::vector<int> kLargeClassCharging = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
const std::vector<int> kLargeClassUtility = {2, 10, 20, 30, 40, 50, 60};
// More than 25 ratings fields counts as the larger class.
constexpr size_t kSmallClassFields = 25;

// First match or null. The pointer is into the vector and is valid only while that vector is
// unchanged.
const InverterSetting* settingOf(const std::vector<InverterSetting>& settings,
                                 std::string_view key) {
    const auto found = std::find_if(settings.begin(), settings.end(),
                                    [&](const InverterSetting& s) { return s.key == key; });
    return found != settings.end() ? &*found : nullptr;
}

bool isLargeClass(const InverterFacts& facts) {
    return facts.ratings.size() > kSmallClassFields;
}

std::optional<double> numberOf(const InverterFacts& facts, std::string_view key) {
    const InverterSetting* setting = settingOf(facts.ratings, key);
    return setting != nullptr ? plainNumber(setting->raw) : std::nullopt;
}

// "54.0" gives 540.
std::optional<int> deciVoltsOf(const InverterFacts& facts, std::string_view key) {
    const auto volts = numberOf(facts, key);
    return volts ? std::optional(static_cast<int>(std::lround(*volts * 10))) : std::nullopt;
}

// 485 gives "48.5 V".
std::string voltsText(int deciVolts) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d V", deciVolts / 10, deciVolts % 10);
    return text;
}

// Two integer digits, zero-padded: 485 gives "48.5" and 0 gives "00.0".
std::string voltsField(int deciVolts) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%d", deciVolts / 10, deciVolts % 10);
    return text;
}

// {10, 20} with "A" gives "10, 20 A".
std::string listText(const std::vector<int>& values, std::string_view unit) {
    std::string text;
    for (const int value : values) {
        text += (text.empty() ? "" : ", ") + std::to_string(value);
    }
    return text + " " + std::string(unit);
}

bool isVoltage(Setter setter) {
    return std::any_of(std::begin(kRangesAt48), std::end(kRangesAt48),
                       [setter](const RangeAt48& r) { return r.setter == setter; });
}

// The unit's field text a change would put there.
std::string rawOf(const SettingChange& change) {
    // Flags become "E" for any nonzero value and "D" for zero. Voltages take the padded volts
    // text, and anything else its decimal number: 30 gives "30".
    if (change.setter == Setter::Flag) {
        return change.value != 0 ? "E" : "D";
    }
    return isVoltage(change.setter) ? voltsField(change.value) : std::to_string(change.value);
}

// Flags compare texts. Numbers compare within 0.05, in volts for voltages, so a held "54.0"
// matches an asked 540. A held text that is not a number counts as different, so the change may
// go.
bool holdsAlready(const SettingChange& change, const InverterSetting& now) {
    if (change.setter == Setter::Flag) {
        return now.raw == rawOf(change);
    }
    const std::optional<double> held = plainNumber(now.raw);
    if (!held) {
        return false;
    }
    const double asked = isVoltage(change.setter) ? change.value / 10.0 : change.value;
    return std::abs(*held - asked) < 0.05;
}

// The battery's voltages keep their order: cut-off below back-to-grid,
// back-to-grid below back-to-battery (unless that is "battery full"), float
// not above bulk. A change that would break it is refused here, before the
// unit is left with a battery that never charges or never discharges.
std::optional<std::string> orderRefusal(const SettingChange& change, const InverterFacts& facts) {
    // A bound is skipped when the other voltage is unknown, or when it is the redischarge voltage
    // at 0. Otherwise it is strict unless orEqual: with a cut-off of 42.0 V, asking 42.0 V for
    // back-to-grid is refused. setting is found, because deciVoltsOf already found the same key.
    const auto bound = [&](std::string_view key, bool mustBeAbove,
                           bool orEqual) -> std::optional<std::string> {
        const auto other = deciVoltsOf(facts, key);
        if (!other || (key == "battery_redischarge_voltage" && *other == 0)) {
            return std::nullopt;
        }
        const bool fine = mustBeAbove
                              ? (change.value > *other || (orEqual && change.value == *other))
                              : (change.value < *other || (orEqual && change.value == *other));
        if (fine) {
            return std::nullopt;
        }
        const InverterSetting* setting = settingOf(facts.ratings, key);
        return voltsText(change.value) + " must be " +
               (mustBeAbove ? (orEqual ? "at least" : "above") : (orEqual ? "at most" : "below")) +
               " the " + setting->label + " (" + voltsText(*other) + ")";
    };
    switch (change.setter) {
        case Setter::BackToGridVoltage:
            if (auto refusal = bound("battery_under_voltage", true, false)) {
                return refusal;
            }
            return bound("battery_redischarge_voltage", false, false);
        case Setter::BackToBatteryVoltage:
            // 0 is "battery full" and skips the order check.
            return change.value == 0 ? std::nullopt
                                     : bound("battery_recharge_voltage", true, false);
        case Setter::CutOffVoltage:
            return bound("battery_recharge_voltage", false, false);
        case Setter::BulkVoltage:
            return bound("battery_float_charging_voltage", true, true);
        case Setter::FloatVoltage:
            return bound("battery_bulk_charging_voltage", false, true);
        default:
            return std::nullopt;
    }
}

// to is the asked value in words and is used only in the voltage range refusal.
std::optional<std::string> offerRefusal(const SettingChange& change, const InverterFacts& facts,
                                        const std::string& to) {
    switch (change.setter) {
        case Setter::OutputPriority:
        case Setter::ChargerPriority: {
            const std::vector<int> codes = offeredPriorityCodes(change.setter, facts);
            if (std::find(codes.begin(), codes.end(), change.value) == codes.end()) {
                return "code " + std::to_string(change.value) + " is not one this unit offers";
            }
            return std::nullopt;
        }
        case Setter::ChargingCurrent:
        case Setter::UtilityChargingCurrent: {
            const bool utility = change.setter == Setter::UtilityChargingCurrent;
            const std::vector<int> offered =
                utility ? offeredUtilityChargingCurrents(facts) : offeredChargingCurrents(facts);
            if (std::find(offered.begin(), offered.end(), change.value) == offered.end()) {
                return std::to_string(change.value) + " A is not one of the unit's " +
                       (utility ? "utility charging currents (" : "charging currents (") +
                       listText(offered, "A") + ")";
            }
            return std::nullopt;
        }
        case Setter::Flag:
            if (settingOf(facts.flags, flagKey(change.flag)) == nullptr) {
                return std::string("the unit has no flag '") + change.flag + "'";
            }
            return std::nullopt;
        // Every other setter is treated as a voltage. There is no range when the nominal voltage
        // is unread or not 12, 24 or 48.
        default: {
            const auto range = voltRange(change.setter, facts);
            if (!range) {
                return "the unit's battery voltage is not known";
            }
            // 0 skips both the range and the order check.
            if (change.setter == Setter::BackToBatteryVoltage && change.value == 0) {
                return std::nullopt;  // "battery full"
            }
            if (change.value < range->low || change.value > range->high) {
                return to + " is outside " + voltsText(range->low) + " to " +
                       voltsText(range->high) + " for this unit's battery";
            }
            return orderRefusal(change, facts);
        }
    }
}

}  // namespace

// The unit's own list is used as it came; the class list is used only when that list is empty.
std::vector<int> offeredChargingCurrents(const InverterFacts& facts) {
    if (!facts.chargingCurrents.empty()) {
        return facts.chargingCurrents;
    }
    return isLargeClass(facts) ? kLargeClassCharging : kSmallClassCharging;
}

std::vector<int> offeredUtilityChargingCurrents(const InverterFacts& facts) {
    if (!facts.utilityChargingCurrents.empty()) {
        return facts.utilityChargingCurrents;
    }
    return isLargeClass(facts) ? kLargeClassUtility : kSmallClassUtility;
}

// The nominal voltage must be exactly 12, 24 or 48. A setter missing from the table also gives
// nothing, which offerRefusal reports as an unknown battery voltage.
std::optional<VoltRange> voltRange(Setter setter, const InverterFacts& facts) {
    const auto nominal = numberOf(facts, "battery_rating_voltage");
    if (!nominal || (*nominal != 12 && *nominal != 24 && *nominal != 48)) {
        return std::nullopt;
    }
    const int volts = static_cast<int>(*nominal);
    for (const RangeAt48& range : kRangesAt48) {
        if (range.setter == setter) {
            return VoltRange{range.low * volts / kReferenceBatteryVolts,
                             range.high * volts / kReferenceBatteryVolts};
        }
    }
    return std::nullopt;
}

// Larger units have no "utility first" for the charger.
std::vector<int> offeredPriorityCodes(Setter setter, const InverterFacts& facts) {
    // The codes are fixed; the larger class's charger list leaves out 0. Any other setter gets an
    // empty list.
    if (setter == Setter::OutputPriority) {
        return {0, 1, 2};
    }
    if (setter == Setter::ChargerPriority) {
        return isLargeClass(facts) ? std::vector<int>{1, 2, 3} : std::vector<int>{0, 1, 2, 3};
    }
    return {};
}

// The label falls back from the held setting to the asked value's wording to the key. from stays
// empty when the setting is unread, and to falls back to the raw field text.
CheckedChange checkChange(const SettingChange& change, const InverterFacts& facts) {
    CheckedChange checked;
    checked.key = settingKeyOf(change);
    const bool flag = change.setter == Setter::Flag;
    const std::vector<InverterSetting>& settings = flag ? facts.flags : facts.ratings;
    const InverterSetting* now = settingOf(settings, checked.key);
    const std::optional<InverterSetting> asked =
        flag ? std::optional(flagAs(change.flag, change.value != 0))
             : ratingAs(checked.key, rawOf(change));
    checked.label = now != nullptr ? now->label : asked ? asked->label : checked.key;
    checked.from = now != nullptr ? now->value : "";
    checked.to = asked ? asked->value : rawOf(change);
    // label, from and to are filled even when refused here, so the refusal can still be worded in
    // full.
    if (settings.empty()) {
        checked.refusal =
            std::string("the unit's ") + (flag ? "flags" : "settings") + " have not been read yet";
        return checked;
    }
    // A flag value must be 0 or 1. For a rating, no wording from ratingAs means the value is
    // invalid.
    if (!asked || (flag && (change.value != 0 && change.value != 1))) {
        checked.refusal = "that is no value for it";
        return checked;
    }
    if (auto refusal = offerRefusal(change, facts, checked.to)) {
        checked.refusal = std::move(refusal);
        return checked;
    }
    // Checked last, so a value that is not offered is refused as such even if the unit holds it.
    // An unchanged value also sets a refusal, so it never goes out; unchanged lets callers tell
    // that case apart.
    if (now != nullptr && holdsAlready(change, *now)) {
        checked.unchanged = true;
        checked.refusal = "the unit holds " + checked.to + " already";
    }
    return checked;
}

}  // namespace brevanto
