// The one path by which Brevanto changes the inverter's settings, whoever
// asks (the window, the web's control page, MQTT, a schedule):
//
// - off until the owner turns it on ([Control] Enabled);
// - a change is named by what it sets (SettingChange), never by a command's
//   text, and is checked against what the unit offers and holds now
//   (checkChange): an unchanged value is never sent;
// - at most the day's limit of commands go out (the count survives a
//   restart), one at a time through the reading thread's slow lane;
// - the outcome is one journal line and one record: confirmed only when the
//   setting read back shows the new value;
// - a priority read back as another one means this firmware numbers its
//   codes otherwise: that command is held back until the owner confirms the
//   numbering.
//
// Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "acquisition/inverterknowledge.h"
#include "acquisition/settingwrites.h"
#include "control/controlledger.h"
#include "control/controlrecord.h"
#include "control/controlsettings.h"
#include "control/settingcheck.h"
#include "link/linkstate.h"
#include "platform/listeners.h"
#include "platform/services.h"

namespace brevanto {

class InverterControl {
public:
    // The ledger's file name in the data folder.
    static constexpr const char* kLedgerFile = "control-ledger.txt";

    InverterControl(const Services& services, const InverterKnowledge& knowledge,
                    const LinkState& linkState, SettingWriteQueue& writes,
                    std::filesystem::path ledgerFile);

    void configure(const ControlSettings& settings);
    bool enabled() const { return m_settings.enabled; }
    const ControlSettings& settings() const { return m_settings; }

    // The record of a change stopped before the line (also journaled), or
    // nothing when it went to the unit: its outcome follows as a record.
    std::optional<ControlRecord> request(const SettingChange& change, ControlOrigin origin);
    // What a request would meet now, without sending: for the editors. The
    // refusal names whatever would stop it; the command is what would go out.
    CheckedChange check(const SettingChange& change) const;
    std::optional<std::string> commandFor(const SettingChange& change) const;

    // The owner says the numbering in the settings is right: held codes may go again.
    void confirmNumbering();
    const std::set<std::string>& heldCommands() const { return m_ledger.holds(); }
    int writesToday() const;

    // Every outcome, the ones stopped before the line too.
    [[nodiscard]] Subscription addRecordListener(
        std::function<void(const ControlRecord&)> listener) const {
        return m_records.add(std::move(listener));
    }
    // Control turned on or off, a hold made or released.
    [[nodiscard]] Subscription addStateListener(std::function<void()> listener) const {
        return m_stateChanges.add(std::move(listener));
    }

private:
    struct Sent {
        CheckedChange checked;
        std::string command;
        ControlOrigin origin;
        SettingChange change;
    };
    std::optional<std::string> stopReason(const SettingChange& change, const CheckedChange& checked,
                                          const std::optional<SetterCommand>& command) const;
    void finish(const Sent& sent, const WriteOutcome& outcome);
    void record(ControlRecord record, EventLevel level);
    void saveLedger();

    const Services& m_services;
    const InverterKnowledge& m_knowledge;
    const LinkState& m_linkState;
    SettingWriteQueue& m_writes;
    ControlSettings m_settings;
    ControlLedger m_ledger;
    bool m_ledgerLoaded = false;
    bool m_ledgerFailSaid = false;
    // A write's outcome may come back after the control is gone (the lane
    // outlives it at the take-down): the callbacks hold this weakly.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    mutable Listeners<ControlRecord> m_records;
    mutable Listeners<> m_stateChanges;
};

}  // namespace brevanto
