#include "inverter-sim/unitsettings.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace brevanto::sim {

// What tells one class of unit from the other: ratings, the fields that
// never change, what it takes, and its settings at the start.
struct ModelSheet {
    const char* ratings;     // QPIRI fields 1-8
    int batteryVolts;        // field 8, which scales every voltage range
    int utilityWidth;        // digits of field 14
    const char* parallel;    // field 19
    const char* tail;        // the fields after the re-discharge voltage
    int lowestCharger;       // larger units have no "utility first" charging
    int highestBatteryType;  // larger units add lithium
    std::array<int, 10> start;
    const char* startFlags;
};

namespace {

constexpr int kChargingCurrents[] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
constexpr int kUtilityChargingCurrents[] = {2, 10, 20, 30, 40, 50, 60};
constexpr int kReferenceBatteryVolts = 48;
constexpr int kAgm = 0;
constexpr int kFlooded = 1;

// The start values are in the order of SettingKey: output and charger
// priority, battery type, charging and utility charging current, then the
// five voltages (recharge, re-discharge, under, bulk, float) in tenths.
constexpr ModelSheet kPip4048ms{
    .ratings = "230.0 23.9 230.0 50.0 23.9 5500 5500 48.0",
    .batteryVolts = 48,
    .utilityWidth = 2,
    .parallel = "1",
    .tail = "0 1",
    .lowestCharger = 0,
    .highestBatteryType = 2,
    .start = {2, 3, 2, 100, 2, 510, 530, 480, 553, 553},
    .startFlags = "EzDabjkuvxy",
};
constexpr ModelSheet kLarge{
    .ratings = "230.0 34.7 230.0 50.0 34.7 8000 8000 48.0",
    .batteryVolts = 48,
    .utilityWidth = 3,
    .parallel = "9",
    .tail = "1 1 480 0 140",
    .lowestCharger = 1,
    .highestBatteryType = 3,
    .start = {2, 3, 2, 40, 10, 510, 520, 480, 552, 550},
    .startFlags = "EbkuzDajvxy",
};

size_t slot(SettingKey key) {
    return static_cast<size_t>(key);
}

bool listed(std::span<const int> list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

std::string padded(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

std::string volts(int deciVolts) {
    return padded(deciVolts / 10, 2) + "." + std::to_string(deciVolts % 10);
}

std::string listText(std::span<const int> list) {
    std::string text;
    for (const int value : list) {
        text += (text.empty() ? "" : " ") + padded(value, 3);
    }
    return text;
}

}  // namespace

UnitSettings::UnitSettings(UnitModel model)
    : m_sheet(model == UnitModel::Large ? &kLarge : &kPip4048ms), m_values(m_sheet->start) {
    bool enabled = true;
    for (const char* c = m_sheet->startFlags; *c != '\0'; ++c) {
        if (*c == 'E' || *c == 'D') {
            enabled = *c == 'E';
        } else {
            m_flags[*c] = enabled;
        }
    }
}

bool UnitSettings::set(SettingKey key, int value) {
    if (!accepts(key, value)) {
        return false;
    }
    if (key == SettingKey::BatteryType) {
        setBatteryType(value);
    } else {
        m_values[slot(key)] = value;
    }
    return true;
}

bool UnitSettings::setFlag(char letter, bool on) {
    const auto flag = m_flags.find(letter);
    if (flag == m_flags.end()) {
        return false;
    }
    flag->second = on;
    return true;
}

int UnitSettings::value(SettingKey key) const {
    return m_values[slot(key)];
}

std::optional<bool> UnitSettings::flag(char letter) const {
    const auto flag = m_flags.find(letter);
    return flag == m_flags.end() ? std::nullopt : std::optional(flag->second);
}

// The ranges are those of a 48 V unit, halved and quartered for 24 V and
// 12 V ones, as their manuals have them.
bool UnitSettings::accepts(SettingKey key, int value) const {
    switch (key) {
        case SettingKey::OutputSourcePriority:
            return value >= 0 && value <= 2;
        case SettingKey::ChargerSourcePriority:
            return value >= m_sheet->lowestCharger && value <= 3;
        case SettingKey::BatteryType:
            return value >= 0 && value <= m_sheet->highestBatteryType;
        case SettingKey::MaxChargingCurrent:
            return listed(kChargingCurrents, value);
        case SettingKey::MaxUtilityChargingCurrent:
            return listed(kUtilityChargingCurrents, value);
        case SettingKey::BatteryRechargeVoltage:
            return inVoltRange(value, 440, 510);
        case SettingKey::BatteryRedischargeVoltage:
            // 00.0 means "once the battery is full".
            return value == 0 || inVoltRange(value, 480, 580);
        case SettingKey::BatteryUnderVoltage:
            return inVoltRange(value, 400, 480);
        case SettingKey::BatteryBulkVoltage:
        case SettingKey::BatteryFloatVoltage:
            return inVoltRange(value, 480, 584);
    }
    return false;
}

bool UnitSettings::inVoltRange(int deciVolts, int lowAt48, int highAt48) const {
    const int scaled = deciVolts * kReferenceBatteryVolts;
    return scaled >= lowAt48 * m_sheet->batteryVolts && scaled <= highAt48 * m_sheet->batteryVolts;
}

// A fixed battery type brings its own charging voltages, as the unit's menu
// does: whatever was set by hand before is overwritten.
void UnitSettings::setBatteryType(int type) {
    m_values[slot(SettingKey::BatteryType)] = type;
    const auto scaled = [&](int deciVoltsAt48) {
        return deciVoltsAt48 * m_sheet->batteryVolts / kReferenceBatteryVolts;
    };
    if (type == kAgm || type == kFlooded) {
        m_values[slot(SettingKey::BatteryBulkVoltage)] = scaled(type == kAgm ? 564 : 584);
        m_values[slot(SettingKey::BatteryFloatVoltage)] = scaled(540);
    }
}

std::string UnitSettings::field(SettingKey key) const {
    const int value = m_values[slot(key)];
    if (isVoltage(key)) {
        return volts(value);
    }
    switch (key) {
        case SettingKey::MaxChargingCurrent:
            return padded(value, 3);
        case SettingKey::MaxUtilityChargingCurrent:
            return padded(value, m_sheet->utilityWidth);
        default:
            return std::to_string(value);
    }
}

std::string UnitSettings::qpiriText() const {
    using enum SettingKey;
    return std::string(m_sheet->ratings) + " " + field(BatteryRechargeVoltage) + " " +
           field(BatteryUnderVoltage) + " " + field(BatteryBulkVoltage) + " " +
           field(BatteryFloatVoltage) + " " + field(BatteryType) + " " +
           field(MaxUtilityChargingCurrent) + " " + field(MaxChargingCurrent) + " 0 " +
           field(OutputSourcePriority) + " " + field(ChargerSourcePriority) + " " +
           m_sheet->parallel + " 01 0 0 " + field(BatteryRedischargeVoltage) + " " + m_sheet->tail;
}

std::string UnitSettings::qflagText() const {
    std::string enabled = "E";
    std::string disabled = "D";
    for (const auto& [letter, on] : m_flags) {
        (on ? enabled : disabled) += letter;
    }
    return enabled + disabled;
}

std::string UnitSettings::chargingCurrentsText() const {
    return listText(kChargingCurrents);
}

std::string UnitSettings::utilityChargingCurrentsText() const {
    return listText(kUtilityChargingCurrents);
}

}  // namespace brevanto::sim
