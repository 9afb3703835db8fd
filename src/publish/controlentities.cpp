/*
 * Builds the control entities from what the unit has reported. One pass over kOffered keeps each
 * setting that the unit's ratings hold. It fills a select's options from settingcheck's offered
 * priority codes or currents, and a number's range from voltRange. Each reported flag whose key
 * maps back to a letter then becomes a switch. Selects and numbers keep kOffered's order, and the
 * switches follow them.
 */
#include "publish/controlentities.h"

#include <algorithm>
#include <optional>

#include "control/settingcheck.h"

namespace brevanto {

namespace {

using Kind = ControlEntity::Kind;

// One row per offered setting: the setter a change uses, the entity's kind and the name Home
// Assistant shows.
struct Offered {
    Setter setter;
    Kind kind;
    const char* name;
};

// In the order the window lists them.
constexpr Offered kOffered[] = {
    {Setter::OutputPriority, Kind::Select, "Output source priority"},
    {Setter::ChargerPriority, Kind::Select, "Charger source priority"},
    {Setter::ChargingCurrent, Kind::Select, "Maximum charging current"},
    {Setter::UtilityChargingCurrent, Kind::Select, "Maximum AC charging current"},
    {Setter::BackToGridVoltage, Kind::Number, "Back to grid voltage"},
    {Setter::BackToBatteryVoltage, Kind::Number, "Back to battery voltage"},
    {Setter::CutOffVoltage, Kind::Number, "Battery cut-off voltage"},
    {Setter::BulkVoltage, Kind::Number, "Bulk charging voltage"},
    {Setter::FloatVoltage, Kind::Number, "Float charging voltage"},
};

bool holds(const std::vector<InverterSetting>& settings, const std::string& key) {
    return std::any_of(settings.begin(), settings.end(),
                       [&](const InverterSetting& s) { return s.key == key; });
}

std::vector<ControlEntity::Option> codeOptions(Setter setter, const std::string& key,
                                               const InverterFacts& facts) {
    // ratingCodeChoices gives the words of every code for the key. Only the codes that
    // offeredPriorityCodes allows are kept, in ratingCodeChoices' order.
    const std::vector<int> offered = offeredPriorityCodes(setter, facts);
    std::vector<ControlEntity::Option> options;
    for (const CodeChoice& choice : ratingCodeChoices(key)) {
        if (std::find(offered.begin(), offered.end(), choice.code) != offered.end()) {
            options.push_back({choice.words, choice.code});
        }
    }
    return options;
}

std::vector<ControlEntity::Option> currentOptions(const std::vector<int>& currents) {
    std::vector<ControlEntity::Option> options;
    for (const int amperes : currents) {
        // 30 becomes the option "30 A" with value 30, and readControlCommand matches a command
        // against exactly those words.
        options.push_back({std::to_string(amperes) + " A", amperes});
    }
    return options;
}

std::optional<ControlEntity> entityFor(const Offered& offered, const InverterFacts& facts) {
    ControlEntity entity{offered.kind, settingKeyOf({offered.setter}), offered.name,
                         offered.setter};
    // While the ratings lack this key, no entity is made, whatever the kind.
    if (!holds(facts.ratings, entity.key)) {
        return std::nullopt;
    }
    switch (offered.setter) {
        case Setter::OutputPriority:
        case Setter::ChargerPriority:
            entity.options = codeOptions(offered.setter, entity.key, facts);
            return entity;
        case Setter::ChargingCurrent:
            entity.options = currentOptions(offeredChargingCurrents(facts));
            return entity;
        case Setter::UtilityChargingCurrent:
            entity.options = currentOptions(offeredUtilityChargingCurrents(facts));
            return entity;
        // The branch serves the voltage setters of kOffered. When voltRange gives no range, the
        // number is left out.
        default: {
            const std::optional<VoltRange> range = voltRange(offered.setter, facts);
            if (!range) {
                return std::nullopt;
            }
            entity.low = range->low;
            entity.high = range->high;
            // Only back-to-battery takes 0 besides its range.
            entity.zeroTaken = offered.setter == Setter::BackToBatteryVoltage;
            return entity;
        }
    }
}

// QFLAG names a flag by its key; the command needs its letter.
std::optional<char> letterOf(const std::string& key) {
    // Every lowercase letter is tried, and the first whose flagKey equals the key is taken. A key
    // matching no letter gets no switch.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        if (flagKey(letter) == key) {
            return letter;
        }
    }
    return std::nullopt;
}

}  // namespace

ControlEntities controlEntities(const InverterFacts& facts) {
    ControlEntities entities;
    for (const Offered& offered : kOffered) {
        if (auto entity = entityFor(offered, facts)) {
            entities.push_back(std::move(*entity));
        }
    }
    // Flags are taken in the order the facts list them.
    for (const InverterSetting& flag : facts.flags) {
        if (const std::optional<char> letter = letterOf(flag.key)) {
            ControlEntity entity{Kind::Switch, flag.key, flag.label, Setter::Flag, *letter};
            entities.push_back(std::move(entity));
        }
    }
    return entities;
}

}  // namespace brevanto
