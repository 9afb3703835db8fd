/*
 * Turns the unit's read settings (facts.ratings and facts.flags) into a ControlPageView of fields,
 * each ready for a form. A field starts from the control's check on a change that holds the value
 * the unit holds now, which supplies its key, its label and the current value in words; the
 * choices, or the volt range, are added afterwards. Fields come in a fixed order: two priorities,
 * two currents, five voltages, then each flag whose key the control recognises. A setting the unit
 * did not report, or reported without a number, gets no field at all rather than an empty one.
 */
#include "web/controlpageview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "acquisition/replytext.h"
#include "control/settingcheck.h"
#include "web/settingchangeform.h"

namespace brevanto {
namespace {

using Input = ControlField::Input;

// Linear search; the first setting with the key wins, and nullptr means the unit reported none.
const InverterSetting* settingOf(const std::vector<InverterSetting>& settings,
                                 const std::string& key) {
    const auto found = std::find_if(settings.begin(), settings.end(),
                                    [&](const InverterSetting& s) { return s.key == key; });
    return found != settings.end() ? &*found : nullptr;
}

// The field's start: its label and the value now, as the control's check
// words them.
ControlField fieldFor(const InverterControl& control, const SettingChange& change) {
    // Only the key, label and "from" words of the check are used; whether the check would accept
    // the change is not looked at.
    const CheckedChange checked = control.check(change);
    ControlField field;
    field.key = checked.key;
    field.label = checked.label;
    field.now = checked.from;
    return field;
}

// The value the unit holds is always a choice, also one it no longer
// offers, so that the form never shows another as if it were held.
void keepHeldChoice(ControlField& field, const std::string& held, const std::string& words) {
    field.selected = held;
    const bool offered = std::any_of(field.choices.begin(), field.choices.end(),
                                     [&](const ControlChoice& c) { return c.value == held; });
    // A held value the unit no longer offers goes first, worded as the unit reported it, e.g. held
    // "3" among offered "0" and "2" yields "3", "0", "2".
    if (!offered) {
        field.choices.insert(field.choices.begin(), {held, words});
    }
}

std::optional<ControlField> priorityField(const InverterControl& control,
                                          const InverterFacts& facts, Setter setter) {
    const std::string key = settingKeyOf({setter, 0, 0});
    const InverterSetting* now = settingOf(facts.ratings, key);
    // A coded field carries no number: its code is its text.
    const std::optional<double> number = now != nullptr ? plainNumber(now->raw) : std::nullopt;
    if (!number) {
        return std::nullopt;
    }
    // The number is truncated to a code, e.g. raw "2" gives 2; choices keep the order of
    // ratingCodeChoices, filtered to the codes the unit offers.
    const int code = static_cast<int>(*number);
    ControlField field = fieldFor(control, {setter, code, 0});
    const std::vector<int> offered = offeredPriorityCodes(setter, facts);
    for (const CodeChoice& choice : ratingCodeChoices(key)) {
        if (std::find(offered.begin(), offered.end(), choice.code) != offered.end()) {
            field.choices.push_back({std::to_string(choice.code), choice.words});
        }
    }
    keepHeldChoice(field, std::to_string(code), now->value);
    return field;
}

std::optional<ControlField> currentField(const InverterControl& control, const InverterFacts& facts,
                                         Setter setter) {
    const InverterSetting* now = settingOf(facts.ratings, settingKeyOf({setter, 0, 0}));
    if (now == nullptr || !now->number) {
        return std::nullopt;
    }
    // Rounded to whole amperes, e.g. 29.6 gives 30, which is also the value compared against the
    // offered currents.
    const int amperes = static_cast<int>(std::lround(*now->number));
    ControlField field = fieldFor(control, {setter, amperes, 0});
    const std::vector<int> offered = setter == Setter::ChargingCurrent
                                         ? offeredChargingCurrents(facts)
                                         : offeredUtilityChargingCurrents(facts);
    for (const int current : offered) {
        field.choices.push_back({std::to_string(current), std::to_string(current) + " A"});
    }
    keepHeldChoice(field, std::to_string(amperes), now->value);
    return field;
}

std::string voltsText(double volts) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", volts);
    return text;
}

std::optional<ControlField> voltsField(const InverterControl& control, const InverterFacts& facts,
                                       Setter setter) {
    const InverterSetting* now = settingOf(facts.ratings, settingKeyOf({setter, 0, 0}));
    if (now == nullptr || !now->number) {
        return std::nullopt;
    }
    // Volts are carried as tenths, e.g. 54.0 becomes 540, so the check and the form use the same
    // integer scale.
    const int deciVolts = static_cast<int>(std::lround(*now->number * 10));
    ControlField field = fieldFor(control, {setter, deciVolts, 0});
    field.input = Input::Volts;
    field.range = voltRange(setter, facts);
    field.offersBatteryFull = setter == Setter::BackToBatteryVoltage;
    // For the back-to-battery setting a held 0 means "battery full", so no number is shown in the
    // box; any other value is shown to one decimal, e.g. "54.0".
    if (!(field.offersBatteryFull && deciVolts == 0)) {
        field.volts = voltsText(*now->number);
    }
    return field;
}

ControlField flagField(const InverterControl& control, const InverterSetting& flag) {
    SettingChange change = settingOfKey(flag.key).value_or(SettingChange{Setter::Flag, 0, 0});
    // Only raw "E" counts as enabled; any other raw text is shown as disabled.
    change.value = flag.raw == "E" ? 1 : 0;
    ControlField field = fieldFor(control, change);
    field.choices = {{"1", "Enabled"}, {"0", "Disabled"}};
    field.selected = std::to_string(change.value);
    return field;
}

}  // namespace

ControlPageView buildControlPageView(const InverterControl& control, const InverterFacts& facts,
                                     std::vector<ControlRecord> outcomes) {
    ControlPageView view;
    view.enabled = control.enabled();
    view.outcomes = std::move(outcomes);
    const auto add = [&view](std::optional<ControlField> field) {
        if (field) {
            view.fields.push_back(std::move(*field));
        }
    };
    add(priorityField(control, facts, Setter::OutputPriority));
    add(priorityField(control, facts, Setter::ChargerPriority));
    add(currentField(control, facts, Setter::ChargingCurrent));
    add(currentField(control, facts, Setter::UtilityChargingCurrent));
    // The voltage fields are added in this order, which is also the order they appear on the page.
    for (const Setter setter : {Setter::BackToGridVoltage, Setter::BackToBatteryVoltage,
                                Setter::CutOffVoltage, Setter::BulkVoltage, Setter::FloatVoltage}) {
        add(voltsField(control, facts, setter));
    }
    for (const InverterSetting& flag : facts.flags) {
        // Flags the control has no key for are left off the page.
        if (settingOfKey(flag.key)) {
            view.fields.push_back(flagField(control, flag));
        }
    }
    return view;
}

}  // namespace brevanto
