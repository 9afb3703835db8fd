/*
 * Works out the simulated unit's reply to each command other than the day's readings. The four
 * fixed queries are answered first. Destructive commands and those the firmware variant lacks then
 * get NAK. Setting queries and setters come next, and larger units also answer the model name, the
 * second PV string and the energy counters. An accepted setter raises the configuration-changed
 * flag and counts an EEPROM write; answering QPIRI clears the flag. The apply overloads take
 * console changes to warnings, settings, flags, firmware and numbering, and none of them counts a
 * write.
 */
#include "inverter-sim/commandanswers.h"

#include "inverter-sim/energycounters.h"
#include "inverter-sim/firmwarevariant.h"
#include "inverter-sim/qpigs2payload.h"
#include "inverter-sim/settercommands.h"

namespace brevanto::sim {
namespace {

constexpr std::string_view kMainFirmware = "VERFW:00040.09";
constexpr std::string_view kSecondFirmware = "VERFW2:00000.31";
constexpr std::string_view kLargeModelName = "VMII-8000";

// Commands that wipe what the unit knows. A simulator that took them would
// only hide a monitor that sends them.
bool isDestructive(std::string_view command) {
    // Refusing these here, before settingsAnswer, means they never reach applySetter, so they
    // neither count as EEPROM writes nor raise the configuration-changed flag.
    return command == "PF" || command == "RTEY" || command == "RTDL";
}

}  // namespace

CommandAnswers::CommandAnswers(const UnitProfile& profile)
    : m_profile(profile),
      m_settings(profile.model),
      m_warnings(profile.model == UnitModel::Large ? kLongWarningBits : kShortWarningBits),
      m_firmware(profile.firmware),
      m_numbering(priorityNumberingOf(profile.firmware)) {}

std::optional<std::string> CommandAnswers::answer(std::string_view command,
                                                  const UnitConditions& conditions) {
    if (command == "QPI") {
        return m_profile.protocol == ProtocolFamily::Pi34 ? "PI34" : "PI30";
    }
    if (command == "QPIWS") {
        return warnings(conditions.gridOn);
    }
    if (command == "QVFW") {
        return std::string(kMainFirmware);
    }
    if (command == "QVFW2") {
        return std::string(kSecondFirmware);
    }
    // This check comes after the four fixed queries, so those answer under every variant. It comes
    // before the setters, so a setter the variant lacks is never applied or counted.
    if (isDestructive(command) || lacksAnswer(m_firmware, command)) {
        return "NAK";
    }
    // An empty result from settingsAnswer means the command is neither a settings query nor a
    // setter, so the search goes on.
    if (auto reply = settingsAnswer(command)) {
        return reply;
    }
    // Units that are not large return nothing for QMN, QPIGS2 and the counters, so the caller
    // treats them as unknown commands.
    if (m_profile.model == UnitModel::Large) {
        return largeUnitAnswer(command, conditions);
    }
    return std::nullopt;
}

bool CommandAnswers::ignores(std::string_view command) const {
    return leavesUnanswered(m_firmware, command);
}

std::optional<std::string> CommandAnswers::settingsAnswer(std::string_view command) {
    if (command == "QPIRI") {
        // Answering QPIRI clears the flag that QPIGS b6 reports, so b6 means a change since the
        // last QPIRI the monitor read.
        m_configurationChanged = false;
        return m_settings.qpiriText();
    }
    if (command == "QFLAG") {
        return m_settings.qflagText();
    }
    if (command == "QMCHGCR") {
        return m_settings.chargingCurrentsText();
    }
    if (command == "QMUCHGCR") {
        return m_settings.utilityChargingCurrentsText();
    }
    // The current numbering is passed in so that priority values in setters are read the way this
    // firmware numbers them.
    const SetterOutcome outcome = applySetter(command, m_settings, m_numbering);
    switch (outcome) {
        case SetterOutcome::Taken:
        case SetterOutcome::TakenUnchanged:
            // A setter that repeats the held value still counts as a write; add(false) raises both
            // counters, so two identical setters in a row give writes=2 unchanged=1.
            m_configurationChanged = true;
            m_eepromWrites.add(outcome == SetterOutcome::Taken);
            return "ACK";
        case SetterOutcome::Refused:
            return "NAK";
        // A command that is not a setter falls through to the empty result, and answer() then
        // tries the large-unit commands.
        case SetterOutcome::NotASetter:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> CommandAnswers::largeUnitAnswer(std::string_view command,
                                                           const UnitConditions& conditions) {
    if (command == "QMN") {
        return std::string(kLargeModelName);
    }
    if (command == "QPIGS2") {
        return qpigs2Payload(conditions.now.secondsSinceMidnight);
    }
    // counterReply returns nothing for anything that is not a counter query, and that empty result
    // passes up as an unknown command.
    return counterReply(command, conditions.now, conditions.plant);
}

// The unit raises "line fail" by itself while the grid is gone.
std::string CommandAnswers::warnings(bool gridOn) const {
    // The reply uses a copy, so "line fail" appears only while the grid is off and clears by
    // itself when the grid returns, with the stored word untouched.
    WarningWord shown = m_warnings;
    if (!gridOn) {
        shown.set(kLineFailBit, true);
    }
    return shown.text();
}

ConsoleRefusal CommandAnswers::apply(const SetWarning& change) {
    if (!m_warnings.set(change.bit, change.on)) {
        // set() returns false when the bit lies beyond this unit's word, and the refusal gives the
        // word's actual size.
        return "this unit's warning word has " + std::to_string(m_warnings.size()) + " bits";
    }
    return std::nullopt;
}

ConsoleRefusal CommandAnswers::apply(const SetFaultCode& change) {
    if (!m_warnings.setFaultCode(change.code)) {
        return "this unit's warning word carries no fault code";
    }
    return std::nullopt;
}

ConsoleRefusal CommandAnswers::apply(const SetPanelSetting& change) {
    if (!m_settings.set(change.key, change.value)) {
        return "this unit does not take that value";
    }
    // Like a setter, a panel change raises the QPIRI change flag, but it is not added to
    // m_eepromWrites.
    m_configurationChanged = true;
    return std::nullopt;
}

ConsoleRefusal CommandAnswers::apply(const SetPanelFlag& change) {
    if (!m_settings.setFlag(change.letter, change.on)) {
        return std::string("this unit has no flag '") + change.letter + "'";
    }
    m_configurationChanged = true;
    return std::nullopt;
}

void CommandAnswers::apply(const SetPriorityNumbering& change) {
    // Only the numbering changes; the firmware variant and its lacked commands stay as they were.
    m_numbering = change.numbering;
}

void CommandAnswers::apply(const SetFirmware& change) {
    m_firmware = change.firmware;
    m_numbering = priorityNumberingOf(change.firmware);
}

}  // namespace brevanto::sim
