/*
 * Turns an asked setting change into either a refusal or a queued write, and the write's outcome
 * into a record. request checks the change against the unit's facts, the settings, the link, the
 * held priority codes and the day's write limit; a stopped change is recorded at once, and a
 * passing one is counted in the ledger, saved and queued. When the queue reports back, finish
 * compares the read-back with the asked value, picks an outcome, may hold a priority code or take
 * the count back, and record sends the line to the event log and to the record listeners.
 * configure and confirmNumbering release the holds.
 */
#include "control/invertercontrol.h"

namespace brevanto {
namespace {

// "Output source priority SBU -> Solar first"
std::string changeWords(const CheckedChange& checked) {
    // An unknown current value shows as "?", giving "Output source priority ? -> Solar first".
    return checked.label + " " + (checked.from.empty() ? "?" : checked.from) + " -> " + checked.to;
}

// "(POP01, from the web)"
std::string sourceWords(const std::string& command, ControlOrigin origin) {
    // An empty command drops its part along with the comma, giving " (from the web)".
    return " (" + (command.empty() ? "" : command + ", ") + "from " +
           std::string(originWords(origin)) + ")";
}

// The first read-back setting with the key, or null when the read-back lacks it or is empty;
// finish reads null as settings that could not be read back.
const InverterSetting* readBackOf(const std::vector<InverterSetting>& readBack,
                                  const std::string& key) {
    for (const InverterSetting& setting : readBack) {
        if (setting.key == key) {
            return &setting;
        }
    }
    return nullptr;
}

// Only these two setters can be held after a mismatch; any other setter that reads back wrong
// after an ACK is only not confirmed.
bool isPriority(Setter setter) {
    return setter == Setter::OutputPriority || setter == Setter::ChargerPriority;
}

}  // namespace

std::string_view originWords(ControlOrigin origin) {
    switch (origin) {
        case ControlOrigin::Window:
            return "the window";
        case ControlOrigin::Web:
            return "the web";
        case ControlOrigin::Mqtt:
            return "MQTT";
        case ControlOrigin::Schedule:
            return "a schedule";
    }
    // Reached only for a value outside the named ones, which gets empty words.
    return {};
}

InverterControl::InverterControl(const Services& services, const InverterKnowledge& knowledge,
                                 const LinkState& linkState, SettingWriteQueue& writes,
                                 std::filesystem::path ledgerFile)
    : m_services(services),
      m_knowledge(knowledge),
      m_linkState(linkState),
      m_writes(writes),
      m_ledger(std::move(ledgerFile)) {}

void InverterControl::configure(const ControlSettings& settings) {
    // The file is read on the first configure only, so a later call never overwrites the count in
    // memory with the file's.
    if (!m_ledgerLoaded) {
        m_ledger.load();
        m_ledgerLoaded = true;
    }
    // Compared before m_settings is replaced, so state listeners hear only of settings that
    // differ.
    const bool changed = settings != m_settings;
    // Choosing the other numbering is the owner's answer to a mismatch.
    const std::string numbering = priorityCodesWord(settings.priorityCodes);
    // Holds made under one numbering are released as soon as another is configured; with nothing
    // held, the numbering is not compared at all.
    if (!m_ledger.holds().empty() && numbering != m_ledger.heldUnder()) {
        m_ledger.releaseHolds();
        saveLedger();
        m_services.events.WriteEvent(
            EventKind::InverterControl,
            std::string("Inverter priority codes are now read as numbered the ") + numbering +
                " way; the held codes may be sent again.");
    }
    m_settings = settings;
    if (changed) {
        m_stateChanges.notify();
    }
}

int InverterControl::writesToday() const {
    // Counted for the clock's date; a ledger still holding another day answers 0.
    return m_ledger.writesOn(m_services.clock.now().date);
}

void InverterControl::confirmNumbering() {
    // With nothing held, confirming writes no event and tells no listener.
    if (m_ledger.holds().empty()) {
        return;
    }
    m_ledger.releaseHolds();
    saveLedger();
    m_services.events.WriteEvent(EventKind::InverterControl,
                                 std::string("Inverter priority numbering confirmed as ") +
                                     priorityCodesWord(m_settings.priorityCodes) +
                                     "; the held codes may be sent again.");
    m_stateChanges.notify();
}

CheckedChange InverterControl::check(const SettingChange& change) const {
    // Runs the same stop reasons as request, so an editor can show a refusal before asking; the
    // first reason in stopReason's order replaces the checker's own refusal.
    CheckedChange checked = checkChange(change, m_knowledge.facts());
    const auto command = setterCommand(change, m_settings.priorityCodes);
    if (auto reason = stopReason(change, checked, command)) {
        checked.refusal = std::move(reason);
    }
    return checked;
}

std::optional<std::string> InverterControl::commandFor(const SettingChange& change) const {
    const auto command = setterCommand(change, m_settings.priorityCodes);
    return command ? std::optional(command->text()) : std::nullopt;
}

std::optional<std::string> InverterControl::stopReason(
    const SettingChange& change, const CheckedChange& checked,
    const std::optional<SetterCommand>& command) const {
    // The order of the checks decides which reason the owner reads: with control off and no link,
    // only the control being off is named.
    if (!m_settings.enabled) {
        return "control of the inverter's settings is off ([Control] Enabled)";
    }
    // Test mode counts as no link, whatever the phase.
    if (m_linkState.testMode() || m_linkState.phase() != LinkPhase::Running) {
        return "the inverter is not connected";
    }
    if (checked.refusal) {
        return checked.refusal;
    }
    if (!command) {
        return "that is no value for it";
    }
    // Holds match the exact command text, so a held POP02 still lets POP01 through.
    if (isPriority(change.setter) && m_ledger.held(command->text())) {
        return command->text() +
               " is held back since the unit read it back as another priority; confirm the "
               "priority numbering in the settings first";
    }
    // The count includes commands whose outcome is still pending, since request counts them before
    // queuing; a limit of 0 stops every change.
    if (writesToday() >= m_settings.dailyWriteLimit) {
        return "today's limit of " + std::to_string(m_settings.dailyWriteLimit) +
               " setting commands is reached ([Control] DailyWriteLimit)";
    }
    return std::nullopt;
}

std::optional<ControlRecord> InverterControl::request(const SettingChange& change,
                                                      ControlOrigin origin) {
    // The check is made again here, so a change checked earlier must still meet the current link,
    // settings and count.
    const CheckedChange checked = checkChange(change, m_knowledge.facts());
    const std::optional<SetterCommand> command = setterCommand(change, m_settings.priorityCodes);
    if (auto reason = stopReason(change, checked, command)) {
        ControlRecord stopped{checked.key,
                              checked.label,
                              checked.from,
                              checked.to,
                              "",
                              origin,
                              ControlOutcome::NotSent,
                              ""};
        // The command is left out of a stopped line even when one was spelled, since nothing went
        // to the unit.
        stopped.line = "Inverter setting not sent: " + changeWords(checked) +
                       sourceWords("", origin) + ": " + *reason + ".";
        // A change marked unchanged is logged as information; any other stop is a warning.
        record(stopped, checked.unchanged ? EventLevel::Information : EventLevel::Warning);
        return stopped;
    }
    // Counted and saved before the write is queued, so a restart while it is pending still counts
    // it; finish takes it back if it never went out.
    m_ledger.countWrite(m_services.clock.now().date);
    saveLedger();
    Sent sent{checked, command->text(), origin, change};
    m_writes.queueWrite(
        {*command, [this, alive = std::weak_ptr<int>(m_alive), sent](const WriteOutcome& outcome) {
             if (!alive.expired()) {
                 finish(sent, outcome);
             }
         }});
    // A queued change returns no record now; its record comes later, through the record listeners.
    return std::nullopt;
}

void InverterControl::finish(const Sent& sent, const WriteOutcome& outcome) {
    const CheckedChange& checked = sent.checked;
    ControlRecord result{checked.key,
                         checked.label,
                         checked.from,
                         checked.to,
                         sent.command,
                         sent.origin,
                         ControlOutcome::NotSent,
                         ""};
    const std::string what = changeWords(checked) + sourceWords(sent.command, sent.origin);
    const InverterSetting* readBack = readBackOf(outcome.readBack, checked.key);
    // Seen only when the read-back has the key and its value equals the asked words exactly.
    const bool seen = readBack != nullptr && readBack->value == checked.to;
    EventLevel level = EventLevel::Warning;
    // The branches are tried in order: not sent, seen, refused, no read-back, no answer, priority
    // mismatch, then plain not confirmed; a value seen wins even when the unit did not answer.
    if (outcome.reply == WriteReply::NotSent) {
        // Nothing reached the unit: it does not count against the day.
        result.outcome = ControlOutcome::NotSent;
        result.line = "Inverter setting not sent: " + what +
                      ": the link to the inverter went down before it went out.";
    } else if (seen) {
        level = EventLevel::Information;
        result.outcome = ControlOutcome::Confirmed;
        result.line =
            "Inverter setting changed: " + what + ", confirmed by reading it back" +
            (outcome.reply == WriteReply::Taken ? "." : " though the unit did not answer.");
    } else if (outcome.reply == WriteReply::Refused) {
        result.outcome = ControlOutcome::Refused;
        result.line = "Inverter setting refused by the unit: " + what + ".";
    } else if (readBack == nullptr) {
        // Without a read-back, an ACK gives not confirmed and no answer gives unanswered.
        result.outcome = outcome.reply == WriteReply::Taken ? ControlOutcome::NotConfirmed
                                                            : ControlOutcome::Unanswered;
        result.line =
            std::string(outcome.reply == WriteReply::Taken ? "Inverter setting not confirmed: "
                                                           : "Inverter setting unanswered: ") +
            what + ": the unit's settings could not be read back, so the change is unknown.";
    } else if (outcome.reply != WriteReply::Taken) {
        result.outcome = ControlOutcome::Unanswered;
        result.line = "Inverter setting unanswered: " + what +
                      ": the unit did not answer, and it still reads " + readBack->value + ".";
    } else if (isPriority(sent.change.setter)) {
        level = EventLevel::Error;
        result.outcome = ControlOutcome::Mismatch;
        // The command is held under the numbering configured now, so configuring the other
        // numbering or confirming this one releases it.
        m_ledger.hold(sent.command);
        m_ledger.setHeldUnder(priorityCodesWord(m_settings.priorityCodes));
        result.line = "Inverter setting mismatch: " + what + ": the unit now reads " +
                      readBack->value + ". Its firmware may number the priority codes otherwise; " +
                      sent.command +
                      " is not sent again until the numbering is confirmed in the settings.";
    } else {
        result.outcome = ControlOutcome::NotConfirmed;
        result.line = "Inverter setting not confirmed: " + what +
                      ": the unit answered ACK but still reads " + readBack->value + ".";
    }
    // Only a write that never reached the unit comes off the day's count; refused and unanswered
    // writes still count.
    if (outcome.reply == WriteReply::NotSent) {
        m_ledger.uncountWrite(m_services.clock.now().date);
    }
    // The ledger is saved only when finish changed it: a write taken back or a new hold.
    if (outcome.reply == WriteReply::NotSent || result.outcome == ControlOutcome::Mismatch) {
        saveLedger();
    }
    // Taken before result is moved into record.
    const bool held = result.outcome == ControlOutcome::Mismatch;
    record(std::move(result), level);
    // State listeners hear of the new hold, which changes what check refuses.
    if (held) {
        m_stateChanges.notify();
    }
}

void InverterControl::record(ControlRecord record, EventLevel level) {
    m_services.events.WriteEvent(EventKind::InverterControl, level, record.line);
    m_records.notify(record);
}

// A ledger that cannot be written keeps counting in memory; the owner hears
// of it once, since a restart would then forget the day's count.
void InverterControl::saveLedger() {
    // A successful save clears the flag, so a later failure is reported again.
    if (m_ledger.save()) {
        m_ledgerFailSaid = false;
        return;
    }
    if (!m_ledgerFailSaid) {
        m_ledgerFailSaid = true;
        m_services.events.WriteEvent(
            EventKind::InverterControl, EventLevel::Warning,
            "Cannot write " + m_ledger.file().string() +
                ": the day's count of setting commands is kept only until the program ends. "
                "Check the data folder's space and permissions.");
    }
}

}  // namespace brevanto
