// The settings the simulated unit keeps, as its panel and the setting
// commands change them, and how it shows them: QPIRI, QFLAG and the lists of
// charging currents it takes.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>

#include "inverter-sim/settingkey.h"
#include "inverter-sim/unitprofile.h"

namespace brevanto::sim {

struct ModelSheet;

class UnitSettings {
public:
    // As the unit of this class left the factory in the captured replies.
    explicit UnitSettings(UnitModel model);

    // value in the field's unit, tenths of a volt for voltages. False, and
    // nothing changed, when the unit would refuse it.
    bool set(SettingKey key, int value);
    // False for a letter this unit has no function for.
    bool setFlag(char letter, bool on);

    // What is held now: value as set() takes it; none for a letter this unit
    // has no function for.
    int value(SettingKey key) const;
    std::optional<bool> flag(char letter) const;

    // Field for field as the unit sends them, with their real widths.
    std::string qpiriText() const;
    // "E" + the enabled letters + "D" + the disabled ones, each in letter order.
    std::string qflagText() const;
    // QMCHGCR and QMUCHGCR: "010 020 ...".
    std::string chargingCurrentsText() const;
    std::string utilityChargingCurrentsText() const;

private:
    bool accepts(SettingKey key, int value) const;
    bool inVoltRange(int deciVolts, int lowAt48, int highAt48) const;
    void setBatteryType(int type);
    std::string field(SettingKey key) const;

    const ModelSheet* m_sheet;
    std::array<int, 10> m_values{};
    std::map<char, bool> m_flags;
};

}  // namespace brevanto::sim
