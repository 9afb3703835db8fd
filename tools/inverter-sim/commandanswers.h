// What the simulated unit answers besides the day's readings (QPIGS, QMOD and
// QID stay with the responder): its protocol, ratings and settings, flags,
// warnings, firmware, second PV string and counters, and the setters that
// change them, each as the chosen unit class answers it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inverter-sim/consolecommand.h"
#include "inverter-sim/eepromwrites.h"
#include "inverter-sim/localinstant.h"
#include "inverter-sim/plantmodel.h"
#include "inverter-sim/unitprofile.h"
#include "inverter-sim/unitsettings.h"
#include "inverter-sim/warningword.h"

namespace brevanto::sim {

// What the unit sees around it when it answers.
struct UnitConditions {
    LocalInstant now;
    const PlantModel& plant;
    bool gridOn = true;
};

// Why the unit cannot do what the console asked; none when it did.
using ConsoleRefusal = std::optional<std::string>;

class CommandAnswers {
public:
    explicit CommandAnswers(const UnitProfile& profile);

    // The reply's text ("NAK" for a refusal); none for a command this unit
    // does not know.
    std::optional<std::string> answer(std::string_view command, const UnitConditions& conditions);
    // A command the firmware takes in without a word and without acting on
    // it, whatever the unit does with commands it does not know; answer()
    // is not to be asked.
    bool ignores(std::string_view command) const;

    // The setters taken since the start.
    const EepromWrites& eepromWrites() const { return m_eepromWrites; }

    // QPIGS b6: a setting changed since QPIRI was last answered.
    bool configurationChanged() const { return m_configurationChanged; }

    ConsoleRefusal apply(const SetWarning& change);
    ConsoleRefusal apply(const SetFaultCode& change);
    ConsoleRefusal apply(const SetPanelSetting& change);
    ConsoleRefusal apply(const SetPanelFlag& change);
    void apply(const SetPriorityNumbering& change);
    // Also sets the numbering the variant has; "priorities" changes only that.
    void apply(const SetFirmware& change);

private:
    std::optional<std::string> settingsAnswer(std::string_view command);
    std::optional<std::string> largeUnitAnswer(std::string_view command,
                                               const UnitConditions& conditions);
    std::string warnings(bool gridOn) const;

    UnitProfile m_profile;
    UnitSettings m_settings;
    WarningWord m_warnings;
    FirmwareVariant m_firmware;
    PriorityNumbering m_numbering;
    bool m_configurationChanged = false;
    EepromWrites m_eepromWrites;
};

}  // namespace brevanto::sim
